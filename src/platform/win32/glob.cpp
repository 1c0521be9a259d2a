#include "platform/glob.h"

#include "platform/glob_expansion.h"
#include "platform/win32/rules/glob_rules.h"

namespace mora::platform {

Result<bool> matchPattern(const std::string& pattern, const std::string& name) {
  return win32::matchPattern(pattern, name);
}

Result<std::vector<std::string>> expandGlob(const std::string& pattern) {
  return expandPattern(pattern, kWindowsPatterns);
}

}  // namespace mora::platform
