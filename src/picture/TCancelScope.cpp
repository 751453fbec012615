/*
 * Keeps a thread-local pointer to the flag of the innermost live scope on each thread. A new scope
 * saves the pointer before it and restores it when it ends, so nested scopes must end in reverse
 * order. A relaxed load is enough, since only the flag's own value is read.
 */
#include "TCancelScope.h"

#include "TOperationCancelled.h"

namespace {
thread_local const std::atomic_bool* GFlag = nullptr;
}

TCancelScope::TCancelScope(const std::atomic_bool& flag) : FPrevious(GFlag) {
    GFlag = &flag;
}

TCancelScope::~TCancelScope() {
    GFlag = FPrevious;
}

bool TCancelScope::Cancelled() {
    return GFlag && GFlag->load(std::memory_order_relaxed);
}

void TCancelScope::ThrowIfCancelled() {
    if (Cancelled())
        throw TOperationCancelled();
}
