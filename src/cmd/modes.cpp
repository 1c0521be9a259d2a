#include "cmd/modes.h"

#include <fmt/format.h>

#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"
#include "platform/fd_io.h"

namespace mora {
namespace {

// A caller running `mora job.mora && next-step` must see a failed script as a failure.
constexpr int kFailedScriptStatus = 1;

void reportFailure(std::string_view source, const RtErrorRef& err) {
  (void)platform::writeStandardOutput(fmt::format("{}: {}\n", source, err->String()));
}

void setArgs(State& st, const std::vector<std::string>& args) {
  std::vector<ValueRef> items;
  for (const std::string& a : args) items.push_back(Value::newString(a));
  st.setGlobal("ARGS", Value::newList(std::move(items)));
}

// The status of a script run, after reporting its failure under the name of its source.
int finish(std::string_view source, const ExecResult& r) {
  if (!r.error) return 0;
  reportFailure(source, r.error);
  return kFailedScriptStatus;
}

}  // namespace

int runScript(State& st, const std::vector<std::string>& args) {
  setArgs(st, args);
  return finish(args.front(), st.ExecutePath(args.front()));
}

int runText(State& st, const std::string& text, const std::vector<std::string>& args) {
  setArgs(st, args);
  return finish(args.front(), st.Execute(fromUtf8(text)));
}

int runStandardInput(State& st) {
  return finish("<stdin>", st.ExecuteFile(platform::standardInput()));
}

}  // namespace mora
