#include "core/runtime/nesting_guard.h"

#include <algorithm>
#include <vector>

#include "core/runtime/rterror.h"

namespace mora {

namespace {

// The containers being walked, outermost first. The interpreter runs on one thread, and
// nested paths are short in practice, so a linear search is the cheap choice.
std::vector<const void*>& currentPath() {
  static std::vector<const void*> path;
  return path;
}

[[noreturn]] void failWalk(const char* message) {
  throw RtThrow{make<RtError>(RtErrorTag::Failure, message)};
}

}  // namespace

NestingGuard::NestingGuard(const void* container) {
  std::vector<const void*>& path = currentPath();
  if (std::find(path.begin(), path.end(), container) != path.end()) {
    failWalk("value contains itself");
  }
  if (path.size() >= kMaxDepth) failWalk("value nests too deeply");
  path.push_back(container);
}

NestingGuard::~NestingGuard() { currentPath().pop_back(); }

}  // namespace mora
