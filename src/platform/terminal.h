// Whether the shell talks to a person: decides between the interactive loop and reading a
// whole script from standard input.
#pragma once

namespace mora::platform {

bool stdoutIsTerminal();

}  // namespace mora::platform
