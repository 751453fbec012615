/*
 * Wraps every event delivery in GuardedCall; a delivery that threw answers false, as not handled.
 */
#include "TGuardedApplication.h"

#include "GuardedCall.h"

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    GuardedCall(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
