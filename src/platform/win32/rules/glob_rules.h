// File-name patterns by the Windows rules (platform/pattern.h): '\' and '/' both separate,
// so neither is matched by `*`, `?`, and a separator in the pattern matches either; there is
// no escape character, so '\' always stands for itself (inside a set, for a member);
// matching is case-sensitive.
#pragma once

#include <string>

#include "platform/host_error.h"

namespace mora::platform::win32 {

// Whether the whole name matches; a malformed pattern gives "syntax error in pattern".
Result<bool> matchPattern(const std::string& pattern, const std::string& name);

}  // namespace mora::platform::win32
