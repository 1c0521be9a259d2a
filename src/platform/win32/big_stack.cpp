#include <windows.h>

#include "platform/stack_job.h"

namespace mora::platform {
namespace {

DWORD WINAPI runOnThread(void* job) {
  static_cast<StackJob*>(job)->run();
  return 0;
}

}  // namespace

// A thread of its own, whose stack is reserved at that size and committed only as it grows.
bool runOnOwnStack(size_t bytes, StackJob& job) {
  const HANDLE thread =
      ::CreateThread(nullptr, bytes, runOnThread, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  // Waiting on a thread handle of this process fails only for a handle that is not one.
  (void)::WaitForSingleObject(thread, INFINITE);
  (void)::CloseHandle(thread);
  return true;
}

}  // namespace mora::platform
