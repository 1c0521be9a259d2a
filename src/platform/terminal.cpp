/*
 * Asks isatty about standard output, so output redirected to a file gives false.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace mora::platform {

bool stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace mora::platform
