#pragma once

#include "TAppError.h"

// A picture needs more memory than its decoder may have: a refusal of its
// own kind, so that the worker can answer it with the memory limit its user
// may raise. Thrown for a decoder's own bound (TPicture::DecodeMemoryLimit)
// and for an allocation that failed inside a decoder.
class TDecodeMemoryError : public TAppError {
  public:
    using TAppError::TAppError;
    // The refusal of an allocation that failed while decoding.
    static TDecodeMemoryError AllocationFailed();
};

// Throws message in place of error's own, keeping its kind: context added to
// a memory refusal leaves it one.
[[noreturn]] void ThrowKeepingKind(const TAppError& error, const QString& message);
