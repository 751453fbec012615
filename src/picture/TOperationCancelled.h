#pragma once

#include "TAppError.h"

// Thrown when the user cancels a long load or conversion. The programs treat
// it like any failed load, but show no error box for it.
class TOperationCancelled : public TAppError {
public:
    TOperationCancelled() : TAppError(QStringLiteral("Cancelled")) {}
};
