// Running the interpreter on a large stack, so deep (but bounded) recursion of
// definitions and nested values never overflows it.
#pragma once

#include <functional>

namespace mora::platform {

// Runs `fn` on a stack of `bytes` and returns its result, or carries out what it threw; runs
// it on the calling stack when such a stack cannot be had.
int runWithStack(size_t bytes, const std::function<int()>& fn);

}  // namespace mora::platform
