#include "cmd/modes.h"

#include <fmt/format.h>
#include <unistd.h>

#include "core/runtime/state.h"
#include "platform/fd_io.h"

namespace mora {
namespace {

// A caller running `mora job.mora && next-step` must see a failed script as a failure.
constexpr int kFailedScriptStatus = 1;

void reportFailure(std::string_view source, const RtErrorRef& err) {
  (void)platform::writeAll(STDOUT_FILENO, fmt::format("{}: {}\n", source, err->String()));
}

}  // namespace

int runScript(State& st, const std::vector<std::string>& args) {
  std::vector<ValueRef> items;
  for (const std::string& a : args) items.push_back(Value::newString(a));
  st.setGlobal("ARGS", Value::newList(std::move(items)));
  ExecResult r = st.ExecutePath(args.front());
  if (!r.error) return 0;
  reportFailure(args.front(), r.error);
  return kFailedScriptStatus;
}

int runStandardInput(State& st) {
  ExecResult r = st.ExecuteFile(STDIN_FILENO);
  if (!r.error) return 0;
  reportFailure("<stdin>", r.error);
  return kFailedScriptStatus;
}

}  // namespace mora
