#include "platform/glob.h"

#include "platform/win32/rules/glob_rules.h"

// Placeholder until the Windows file layer is written.
namespace mora::platform {

HostResult<bool> matchPattern(const std::string& pattern, const std::string& name) {
  return win32::matchPattern(pattern, name);
}

HostResult<std::vector<std::string>> expandGlob(const std::string& pattern) {
  return HostError{"glob " + pattern + ": not available on Windows yet"};
}

}  // namespace mora::platform
