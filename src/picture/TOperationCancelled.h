#pragma once

#include "TAppError.h"
#include <QCoreApplication>

// Thrown when the user cancels a long load or conversion. The programs treat
// it like any failed load, but show no error box for it.
class TOperationCancelled : public TAppError {
  public:
    TOperationCancelled()
        : TAppError(QCoreApplication::translate("TOperationCancelled", "Cancelled")) {}
};
