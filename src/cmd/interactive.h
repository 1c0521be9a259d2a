// The interactive read-evaluate-print loop: prompt, line editing with history, continuation
// lines for unfinished input, numbered result variables and printing of results.
#pragma once

#include <string>

namespace mora {

class State;

// The main prompt: the text of the user-replaceable Get-Prompt definition, or ">>> " when there
// is none or it fails (silently).
std::string getPrompt(State& st);

// Runs until the user ends input or a signal closes the editor. Returns 0, or 1 after printing
// why the shell could not start (no home directory, no usable history file).
int runInteractive(State& st);

}  // namespace mora
