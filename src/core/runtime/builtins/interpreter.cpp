// Commands that act on the interpreter itself: run-time aliases, globals, formatters, and
// raising a failure of the script's own.
#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

ValueRef cmdDefineAlias(State& st, const Args& args, const Params&) {
  st.defineAlias(args[0]->ToString(), args[1]->ToString());
  return st.EmptyString;
}

// Binds in the global scope directly, not through Set: an env: name stays an ordinary global.
ValueRef cmdSetGlobal(State& st, const Args& args, const Params&) {
  st.setGlobal(args[0]->ToString(), args[1]);
  return st.EmptyString;
}

ValueRef cmdUnsetFormatter(State&, const Args& args, const Params&) {
  args[0]->SetFormatter("");
  return args[0];
}

// A failure like any command's: the name in front, caught by try, ending a script uncaught.
ValueRef cmdRaiseError(State& st, const Args& args, const Params&) { st.fail(args[0]->ToString()); }

// clang-format off
const CommandEntry kCommands[] = {
    {"Unset-Formatter", {"!formatter"}, 1, cmdUnsetFormatter},
    {"Set-Global", {}, 2, cmdSetGlobal},
    {"Define-Alias", {"alias"}, 2, cmdDefineAlias},
    {"Raise-Error", {"raise"}, 1, cmdRaiseError},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> interpreterCommands() { return kCommands; }

}  // namespace mora
