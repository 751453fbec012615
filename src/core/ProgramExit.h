#pragma once

#include "TAppError.h"

// A command line the program cannot take: an unknown option, a missing
// argument or value, options that exclude each other, a single-value option
// given twice. Scripts tell it from a failure by the exit code.
class TUsageError : public TAppError {
  public:
    using TAppError::TAppError;
};

// The exit codes every program shares; a signal that ends a program gives
// 128 + its number (130 for SIGINT, 143 for SIGTERM and a hang-up).
namespace ExitCode {
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int Usage = 2;
constexpr int SignalBase = 128;
} // namespace ExitCode
