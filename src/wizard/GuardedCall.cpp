/*
 * Runs a handler and shows any TAppError or standard exception it throws in an error box,
 * returning true only when it completes normally.
 */
#include "GuardedCall.h"

#include "TAppError.h"
#include "TDialogs.h"

#include <QWidget>

bool GuardedCall(QWidget* parent, const std::function<void()>& handler) {
    QWidget* window = parent ? parent->window() : nullptr;
    try {
        handler();
        return true;
    } catch (const TAppError& error) {
        ShowErrorBox(window, error.Message());
    } catch (const std::exception& error) {
        ShowErrorBox(window, QString::fromLocal8Bit(error.what()));
    }
    return false;
}
