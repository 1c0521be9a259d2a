// Expansion of a file-name pattern into the existing paths it names, by a host's dialect, for
// the hosts' expandGlob (platform/glob.h). Built on the file layer's own calls.
#pragma once

#include <string>
#include <vector>

#include "platform/host_error.h"
#include "platform/pattern.h"

namespace mora::platform {

Result<std::vector<std::string>> expandPattern(const std::string& pattern, PatternDialect dialect);

}  // namespace mora::platform
