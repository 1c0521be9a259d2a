// Running the interpreter on a thread with a large stack, so deep (but bounded) recursion of
// definitions and nested values never overflows it.
#pragma once

#include <functional>

namespace mora::platform {

// Runs `fn` on a new thread with a stack of `bytes` and returns its result; runs it on the
// calling thread when such a thread cannot be made.
int runWithStack(size_t bytes, const std::function<int()>& fn);

}  // namespace mora::platform
