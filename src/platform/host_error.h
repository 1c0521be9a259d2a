// How the host layer reports failures: as values carrying the system's own text, never as
// exceptions. The text names the operation and its path, then ": " and the cause, for
// example "open nosuch.txt: No such file or directory".
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace mora::platform {

// The system's text of a failed operation.
using HostError = ErrorText;

// The host's own description of an error number: strerror's text on POSIX, where `err` is an
// errno value; the system's message on Windows, where it is a system error code.
std::string describeSystemError(int err);

// "OP PATH: description of err".
HostError systemError(std::string_view op, std::string_view path, int err);
// "OP FROM TO: description of err", for operations on two paths.
HostError systemError(std::string_view op, std::string_view from, std::string_view to, int err);
// "OP: description of err", for operations without a path.
HostError systemError(std::string_view op, int err);

}  // namespace mora::platform
