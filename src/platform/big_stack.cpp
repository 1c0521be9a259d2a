#include "platform/big_stack.h"

#include "platform/stack_job.h"

namespace mora::platform {

void StackJob::run() {
  try {
    result = (*fn)();
  } catch (...) {
    error = std::current_exception();
  }
}

int runWithStack(size_t bytes, const std::function<int()>& fn) {
  StackJob job{&fn, 0, nullptr};
  if (!runOnOwnStack(bytes, job)) return fn();
  if (job.error) std::rethrow_exception(job.error);
  return job.result;
}

}  // namespace mora::platform
