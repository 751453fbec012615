#pragma once

#include <QStackedWidget>

// The side panel's page stack: one page shown at a time. The owner makes it
// opaque when the form is created.
class TNotebookDB : public QStackedWidget {
    Q_OBJECT
  public:
    using QStackedWidget::QStackedWidget;
};
