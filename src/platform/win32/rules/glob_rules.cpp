#include "platform/win32/rules/glob_rules.h"

#include "platform/pattern.h"

namespace mora::platform::win32 {

Result<bool> matchPattern(const std::string& pattern, const std::string& name) {
  return matchFilePattern(pattern, name, kWindowsPatterns);
}

}  // namespace mora::platform::win32
