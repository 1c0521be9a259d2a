#include "platform/locked_file.h"

// Placeholder until the Windows console layer is written.
namespace mora::platform {

HostResult<LockedFile> openLocked(const std::string& path, unsigned) {
  return HostError{"open " + path + ": not available on Windows yet"};
}

HostResult<std::string> readFromStart(int, const std::string& path) {
  return HostError{"read " + path + ": not available on Windows yet"};
}

HostStatus replaceFile(const std::string& path, std::string_view) {
  return HostError{"open " + path + ": not available on Windows yet"};
}

}  // namespace mora::platform
