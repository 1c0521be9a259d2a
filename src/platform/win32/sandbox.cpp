#include "platform/sandbox.h"

#include <windows.h>

namespace mora::platform {

// The fuzz build's confinement exists on POSIX only; every host refuses NUL bytes.
HostStatus guardPath(std::string_view op, std::string_view path) {
  if (path.find('\0') != std::string_view::npos)
    return systemError(op, path, ERROR_INVALID_NAME);
  return std::nullopt;
}

}  // namespace mora::platform
