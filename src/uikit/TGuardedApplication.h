#pragma once

#include <QApplication>

// An error that escapes an event handler is shown in the application's error
// box and the program goes on with the next event.
class TGuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
