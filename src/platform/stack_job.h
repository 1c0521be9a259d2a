// What each host's big_stack.cpp provides to the shared runWithStack: a way to run a job on a
// stack of its own.
#pragma once

#include <exception>
#include <functional>

namespace mora::platform {

struct StackJob {
  const std::function<int()>* fn;
  int result = 0;
  std::exception_ptr error;  // what fn threw, carried back to the caller's stack

  void run();
};

// Runs job.run() on a stack of `bytes` and returns once it has ended; false, without running
// it, when such a stack cannot be had.
bool runOnOwnStack(size_t bytes, StackJob& job);

}  // namespace mora::platform
