/*
 * Runs a handler inside a try block: a cancellation ends silently, any other std::exception is
 * shown in the error box under the parent's top-level window, and both cases answer false.
 */
#include "GuardedCall.h"

#include "TAppError.h"
#include "TDialogs.h"
#include "TOperationCancelled.h"

#include <QWidget>

bool GuardedCall(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const TOperationCancelled&) {
        // The user asked for it: nothing to report.
    } catch (const std::exception& error) {
        ShowErrorBox(parent ? parent->window() : nullptr, ErrorMessage(error));
    }
    return false;
}

QString ErrorMessage(const std::exception& error) {
    // A TAppError supplies its own message; any other exception falls back to what(), read as
    // local 8-bit text.
    if (const auto* appError = dynamic_cast<const TAppError*>(&error))
        return appError->Message();
    return QString::fromLocal8Bit(error.what());
}
