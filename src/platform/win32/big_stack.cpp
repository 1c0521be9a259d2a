#include "platform/big_stack.h"

// Placeholder until the Windows console layer is written: the calling thread's stack.
namespace mora::platform {

int runWithStack(size_t, const std::function<int()>& fn) { return fn(); }

}  // namespace mora::platform
