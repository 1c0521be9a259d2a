// Finding the file a program name starts from. Used by the process starter only.
#pragma once

#include <string>

#include "platform/host_error.h"

namespace mora::platform {

// A name holding '/' is the file itself. Any other name is looked for in each directory of
// PATH in turn (an empty entry is the current directory): the first regular file there that
// we may execute. Directories that cannot be searched, entries that are not directories and
// same-named directories are passed over, so a name found nowhere is "NAME: program not found
// in PATH"; only when every file found is one we may not execute is it "NAME: Permission
// denied".
HostResult<std::string> findProgram(const std::string& name);

}  // namespace mora::platform
