/*
 * Rethrows with the new message, as TDecodeMemoryError when the error's dynamic type is one. Any
 * other kind, TOperationCancelled included, comes out as a plain TAppError.
 */
#include "TDecodeMemoryError.h"

#include <QCoreApplication>

TDecodeMemoryError TDecodeMemoryError::AllocationFailed() {
    return TDecodeMemoryError(
        QCoreApplication::translate("TDecodeMemoryError", "not enough memory to read the picture"));
}

void ThrowKeepingKind(const TAppError& error, const QString& message) {
    if (dynamic_cast<const TDecodeMemoryError*>(&error))
        throw TDecodeMemoryError(message);
    throw TAppError(message);
}
