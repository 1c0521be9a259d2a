#include "platform/glob.h"

#include "platform/glob_expansion.h"
#include "platform/pattern.h"

namespace mora::platform {

Result<bool> matchPattern(const std::string& pattern, const std::string& name) {
  return matchFilePattern(pattern, name, kPosixPatterns);
}

Result<std::vector<std::string>> expandGlob(const std::string& pattern) {
  return expandPattern(pattern, kPosixPatterns);
}

}  // namespace mora::platform
