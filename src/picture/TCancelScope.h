#pragma once

#include <atomic>

// Marks the current thread's work as cancellable through flag while the
// scope lives. Long loops (the metafile players, the dither) ask
// ThrowIfCancelled now and then; without a scope nothing is ever cancelled.
class TCancelScope {
  public:
    explicit TCancelScope(const std::atomic_bool& flag);
    ~TCancelScope();
    TCancelScope(const TCancelScope&) = delete;
    TCancelScope& operator=(const TCancelScope&) = delete;

    static bool Cancelled();
    // Throws TOperationCancelled once the flag is set.
    static void ThrowIfCancelled();

  private:
    const std::atomic_bool* FPrevious;
};
