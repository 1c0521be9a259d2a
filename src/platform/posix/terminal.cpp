#include "platform/terminal.h"

#include <unistd.h>

#include "platform/process.h"

namespace mora::platform {

bool stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void clearScreen() { (void)runProgramQuietly("clear", {}); }

}  // namespace mora::platform
