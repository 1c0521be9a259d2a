// External programs: a command name that is neither a definition nor a built-in command.
#pragma once

#include <string>

#include "core/runtime/interpreter/params.h"
#include "core/runtime/values/value.h"

namespace mora {

class State;

// Runs the program with the arguments' texts; sets $? to its status. With `statement` set its
// output goes to the console and the result is the empty string; otherwise the output is
// captured and returned (empty when the status is not 0).
ValueRef runExternal(State& st, const std::string& program, const Args& args, bool statement);

}  // namespace mora
