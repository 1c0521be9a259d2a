// Whether the shell talks to a person: decides between the interactive loop and reading a
// whole script from standard input.
#pragma once

namespace mora::platform {

bool stdoutIsTerminal();

// Clears the terminal with the host's own program. Whether the program could run and how it
// ended does not matter: a screen that cannot be cleared is left as it is.
void clearScreen();

}  // namespace mora::platform
