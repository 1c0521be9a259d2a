#include "platform/sandbox.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace mora::platform {

// The fuzz build's confinement exists on POSIX only. A NUL byte would end the name early, and
// bytes that are not UTF-8 would reach the system as U+FFFD, which several names share: either
// way another file could be acted on.
Result<void> guardPath(std::string_view op, std::string_view path) {
  if (path.find('\0') != std::string_view::npos || !win32::isWellFormedUtf8(path))
    return systemError(op, path, ERROR_INVALID_NAME);
  return {};
}

}  // namespace mora::platform
