// Console commands: printing values.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"
#include "platform/fd_io.h"

namespace mora {
namespace {

// Each piece goes out at once, unbuffered, so it interleaves correctly with the output of
// external programs; write errors are ignored.
void writeValues(const Args& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) (void)platform::writeAll(1, " ");
    (void)platform::writeAll(1, args[i]->ToString());
  }
}

ValueRef cmdSay(State& st, const Args& args, const Params&) {
  writeValues(args);
  return st.EmptyString;
}

ValueRef cmdSayln(State& st, const Args& args, const Params&) {
  writeValues(args);
  (void)platform::writeAll(1, "\n");
  return st.EmptyString;
}

const CommandEntry kCommands[] = {
    {"Say", {}, 0, cmdSay},
    {"Sayln", {"echo"}, 0, cmdSayln},
};

}  // namespace

std::span<const CommandEntry> consoleCommands() { return kCommands; }

}  // namespace mora
