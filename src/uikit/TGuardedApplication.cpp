#include "TGuardedApplication.h"

#include "TAppError.h"
#include "TDialogs.h"

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const TAppError& error) {
        ShowErrorBox(activeWindow(), error.Message());
    } catch (const std::exception& error) {
        ShowErrorBox(activeWindow(), QString::fromLocal8Bit(error.what()));
    }
    return false;
}
