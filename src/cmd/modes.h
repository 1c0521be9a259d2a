// The shell's modes: a script file, a script text given on the command line, the whole of standard
// input, or the interactive loop.
#pragma once

#include <string>
#include <vector>

namespace mora {

class State;

// Runs the script named by args[0] with ARGS holding all of args; a failure is printed on
// standard output as "path: message" and the status is 1 (0 when the script ran to its end).
int runScript(State& st, const std::vector<std::string>& args);

// Runs `text` as a script with ARGS holding all of args (args[0] is "-c"); a failure is printed
// on standard output as "-c: message" and the status is 1.
int runText(State& st, const std::string& text, const std::vector<std::string>& args);

// Runs standard input as one script; a failure is printed as "<stdin>: message" and the
// status is 1 (0 when the script ran to its end).
int runStandardInput(State& st);

}  // namespace mora
