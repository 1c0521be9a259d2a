/*
 * Runs a whole script from a path or standard input and returns 0 even when it ends in an error,
 * which is only printed; a QuitRequest passes through uncaught to set another status.
 */
#include "cmd/modes.h"

#include <fmt/format.h>
#include <unistd.h>

#include "core/runtime/state.h"
#include "platform/fd_io.h"

namespace mora {
namespace {

void reportFailure(std::string_view source, const RtErrorRef& err) {
  (void)platform::writeAll(STDOUT_FILENO, fmt::format("{}: {}\n", source, err->String()));
}

}  // namespace

// args must not be empty, since front() names the script.
int runScript(State& st, const std::vector<std::string>& args) {
  std::vector<ValueRef> items;
  for (const std::string& a : args) items.push_back(Value::newString(a));
  st.setGlobal("ARGS", Value::newList(std::move(items)));
  ExecResult r = st.ExecutePath(args.front());
  if (r.error) reportFailure(args.front(), r.error);
  return 0;
}

int runStandardInput(State& st) {
  ExecResult r = st.ExecuteFile(STDIN_FILENO);
  if (r.error) reportFailure("<stdin>", r.error);
  return 0;
}

}  // namespace mora
