// Checks every path of the file layer passes before it reaches the system. In the fuzz build
// they also confine generated programs: paths must lie below one directory, and the process's
// environment may not change. Normal builds compile the confinement out.
#pragma once

#include <string>
#include <string_view>

#include "platform/host_error.h"

namespace mora::platform {

// "OP PATH: Invalid argument" for a path holding a NUL byte, which the system would read as
// ending there and so act on another file; in the fuzz build also "OP PATH: Permission
// denied" for a path that, made absolute, lies outside the sandbox.
Result<void> guardPath(std::string_view op, std::string_view path);

#ifdef MORA_FUZZ_SANDBOX
// Every later path must lie at or below `root`, an absolute clean path without links.
void confineTo(std::string root);

// "OP NAME: Operation not permitted" once confined: for changes to the process itself.
Result<void> refuseInSandbox(std::string_view op, std::string_view name);
#else
inline Result<void> refuseInSandbox(std::string_view, std::string_view) { return {}; }
#endif

}  // namespace mora::platform
