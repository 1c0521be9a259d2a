#include "platform/sandbox.h"

#include <cerrno>
#include <utility>

#include "platform/path.h"

namespace mora::platform {

#ifdef MORA_FUZZ_SANDBOX
namespace {

std::string& sandboxRoot() {
  static std::string root;
  return root;
}

// Programs cannot make symbolic links, so the text of a clean absolute path is where it leads.
Result<void> refuseOutsideSandbox(std::string_view op, std::string_view path) {
  const std::string& root = sandboxRoot();
  if (root.empty()) return {};
  auto absolute = absolutePath(path);
  if (!absolute) return HostError{absolute.error()};
  const std::string& full = absolute.value();
  const bool under = full.compare(0, root.size(), root) == 0 &&
                     (full.size() == root.size() || full[root.size()] == '/');
  if (under) return {};
  return systemError(op, path, EACCES);
}

}  // namespace

void confineTo(std::string root) { sandboxRoot() = std::move(root); }

Result<void> refuseInSandbox(std::string_view op, std::string_view name) {
  if (sandboxRoot().empty()) return {};
  return systemError(op, name, EPERM);
}
#endif

Result<void> guardPath(std::string_view op, std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return systemError(op, path, EINVAL);
#ifdef MORA_FUZZ_SANDBOX
  return refuseOutsideSandbox(op, path);
#else
  return {};
#endif
}

}  // namespace mora::platform
