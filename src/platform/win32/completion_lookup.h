// The completions the console line editor offers for the word before its cursor: the shell's
// completion source (platform/line_completion.h) while one is set, and file names for the
// words it leaves alone. Used inside the Windows layer only.
#pragma once

#include <string_view>

#include "platform/win32/rules/completion_rules.h"

namespace mora::platform::win32 {

CompletionMatches lookUpCompletions(std::string_view lineBeforeCursor);

}  // namespace mora::platform::win32
