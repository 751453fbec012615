#pragma once

#include <QWidget>

// A panel that never paints its own background: its children cover all of
// it, so erasing first would only make the side panel flicker.
class TNoErasePanel : public QWidget {
    Q_OBJECT
  public:
    explicit TNoErasePanel(QWidget* parent = nullptr);
};
