#include "platform/terminal.h"

#include <windows.h>

#include "platform/process.h"

namespace mora::platform {

// Output to a file or a pipe is no console: the mode query fails.
bool stdoutIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void clearScreen() { (void)runProgramQuietly("cmd", {"/c", "cls"}); }

}  // namespace mora::platform
