// The command line that has cmd.exe run a batch file with separate arguments. A batch file
// cannot be started by itself; cmd reads the line by rules of its own, by which outside
// quotes & | < > ( ) ^ , ; = and blanks end or change the command, and %NAME% is replaced by
// a variable's value even inside quotes. The batch file then sees each argument as it stands
// on the line, quotes included. So that no argument changes what runs:
//   - the line is `"CMD" /d /v:off /s /c ""SCRIPT" ARG ..."`: /d runs no AutoRun command,
//     /v:off leaves '!' alone, and /s takes off exactly the outer pair of quotes around the
//     command;
//   - an argument holding only ASCII letters and digits, `#$*+-./:?@\_` and characters beyond
//     ASCII, and not ending in '\', is written as it is; any other (the empty one too) is
//     put in quotes, with each '"' doubled (cmd then stays inside the quotes) and each run of
//     backslashes before a quote, its own or the closing one, doubled, so that a program the
//     batch file hands it on to with %* or "%~1" reads it back by the C runtime's rules;
//   - an argument holding '%' is refused: "NAME: argument N holds '%', which a batch file
//     cannot be given unchanged" (cmd replaces %NAME% even inside quotes, and no way of
//     writing it is read alike by every cmd), and so is a script path holding it;
//   - an argument holding a line feed or carriage return, where cmd would end the command, is
//     refused: "NAME: argument N holds a line break, which a batch file cannot be given".
// The script path is always quoted and written with '\' only; one holding '"' (no Windows
// file name can) is refused as "NAME: program name holds a quote". Callers refuse NUL bytes
// before.
#pragma once

#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform::win32 {

// `name` is the program as it was asked for, for the error texts.
Result<std::string> batchCommandLine(const std::string& cmd, const std::string& script,
                                     const std::string& name, const std::vector<std::string>& args);

}  // namespace mora::platform::win32
