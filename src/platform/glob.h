// File-name patterns: `*` matches any run of characters but '/', `?` one such character,
// `[...]` one character of a set of characters and ranges (`[^...]` one outside it), and
// '\' makes the next character literal. Every name matches alike, dot files included. On
// Windows '\' separates as '/' does instead (platform/pattern.h, kWindowsPatterns), and
// matches are joined with '\'.
#pragma once

#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

// Whether the whole name matches; a malformed pattern gives "syntax error in pattern".
Result<bool> matchPattern(const std::string& pattern, const std::string& name);

// The existing paths the pattern names, element by element: directory parts without
// wildcards are used as written, entries of each directory are tried in sorted order, and
// directories that cannot be read are skipped. A pattern without wildcards gives itself when
// it exists (not following a final link) and nothing otherwise.
Result<std::vector<std::string>> expandGlob(const std::string& pattern);

}  // namespace mora::platform
