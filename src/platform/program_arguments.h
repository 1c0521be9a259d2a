// What no host can hand to a program it starts. Used by the process starters only.
#pragma once

#include <string>

#include "platform/host_error.h"
#include "platform/process.h"

namespace mora::platform {

// "NAME: program name holds a NUL byte", or "NAME: argument N holds a NUL byte" for the first
// such argument (counted from 1): the system would read the text as ending there, and start
// another program or pass another argument.
Result<void> refuseNulBytes(const std::string& name, const Arguments& args);

}  // namespace mora::platform
