// Finding the file a program name starts from. Used by the process starters only.
#pragma once

#include <string>

#include "platform/host_error.h"

namespace mora::platform {

// POSIX: a name holding '/' is the file itself. Any other name is looked for in each
// directory of PATH in turn (an empty entry is the current directory): the first regular file
// there that we may execute. Directories that cannot be searched, entries that are not
// directories and same-named directories are passed over, so a name found nowhere is "NAME:
// program not found in PATH"; only when every file found is one we may not execute is it
// "NAME: Permission denied".
//
// Windows: a name with a directory part is looked for there: with the executable extensions
// of PATHEXT (win32/rules/program_search_rules.h), else as it is, leaving the system to say
// why it cannot start. Any other name is looked for in each directory of PATH in turn (the
// system and Windows directories when PATH is unset; empty entries are passed over and, as on
// POSIX, the current directory is searched only where PATH names it): the first file, not
// directory, among the name's candidates. Found nowhere, it is "NAME: program not found in
// PATH". Whether the file may be run is the system's to say when it is started.
Result<std::string> findProgram(const std::string& name);

}  // namespace mora::platform
