#include "core/runtime/interpreter/runtime.h"

namespace mora {

constinit RuntimeStorage theRuntime;

void Runtime::claimThread() {
  if (!thread_) thread_ = std::this_thread::get_id();
}

bool Runtime::onOwnThread() const { return !thread_ || *thread_ == std::this_thread::get_id(); }

}  // namespace mora
