#include "platform/terminal.h"

#include <windows.h>

#include "platform/process.h"
#include "platform/win32/console_io.h"

namespace mora::platform {

// Output to a file or a pipe is no console, whatever standard input is.
bool stdoutIsTerminal() { return win32::isConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

void clearScreen() { (void)runProgramQuietly("cmd", {"/c", "cls"}); }

}  // namespace mora::platform
