// Processes and environment variables: starting programs with explicit control over their
// streams, reading and setting variables, listing the running processes.
#include <vector>

#include "core/runtime/builtins/families.h"
#include "core/runtime/interpreter/state.h"
#include "platform/env.h"
#include "platform/process.h"
#include "platform/process_list.h"

namespace mora {
namespace {

// The positional arguments after the program name, then the elements of :Arguments.
platform::Arguments programArguments(State& st, const Args& args, const Params& params) {
  // The program name is not part of the result. Positional arguments -l and a with the list b, c
  // after them give -l, a, b, c, each element staying one separate argument.
  platform::Arguments texts;
  for (size_t i = 1; i < args.size(); ++i) texts.push_back(args[i]->ToString());
  if (ValueRef extra = params.get("Arguments")) {
    if (!extra->IsList()) st.fail("parameter Arguments is not a list");
    for (const ValueRef& item : extra->items()) texts.push_back(item->ToString());
  }
  return texts;
}

// :Input gives the program exactly its text (nothing for a bare flag) and then end of input.
platform::Input programInput(const Params& params) {
  // No input and empty input are different results: nullopt when the parameter is absent, an empty
  // string when it is present without a value.
  if (!params.has("Input")) return std::nullopt;
  ValueRef input = params.get("Input");
  return input ? input->ToString() : std::string();
}

ValueRef runAndWait(State& st, const std::string& program, const platform::Arguments& texts,
                    const platform::Input& input, bool redirect) {
  auto run = redirect ? platform::captureProgramApart(program, texts, input)
                      : platform::runProgram(program, texts, input);
  if (!run) st.fail(run.error());
  if (run.value().outOfMemory) st.fail("out of memory");
  TableRef table = Table::Create(1, {"stdout", "stderr", "exitcode", "pid"}, st.EmptyString);
  if (redirect) {
    table->SetCell(0, 0, Value::newString(std::move(run.value().output)));
    table->SetCell(1, 0, Value::newString(std::move(run.value().errors)));
  }
  table->SetCell(2, 0, NewInteger(run.value().status));
  table->SetCell(3, 0, NewInteger(run.value().pid));
  return Value::newTable(table);
}

// Returns as soon as the program has been started, so the row holds the pid alone: there is no
// exit status or output yet to report.
ValueRef startDetached(State& st, const std::string& program, const platform::Arguments& texts,
                       const platform::Input& input, bool discardOutput) {
  auto pid = platform::startProgram(program, texts, discardOutput, input);
  if (!pid) st.fail(pid.error());
  TableRef table = Table::Create(1, {"pid"}, st.EmptyString);
  table->SetCell(0, 0, NewInteger(pid.value()));
  return Value::newTable(table);
}

// Unlike a program called by name, this never sets $? and a non-zero status is no failure.
ValueRef cmdStartProcess(State& st, const Args& args, const Params& params) {
  const std::string program = args[0]->ToString();
  // Arguments and input are prepared before anything starts, so a malformed Arguments parameter
  // fails with no program running.
  const platform::Arguments texts = programArguments(st, args, params);
  const platform::Input input = programInput(params);
  const bool redirect = params.has("RedirectOutput");
  // RedirectOutput means two things depending on Wait: with it the streams are captured into the
  // table, without it they are discarded.
  if (params.has("Wait")) return runAndWait(st, program, texts, input, redirect);
  return startDetached(st, program, texts, input, redirect);
}

// An unset variable and one set to an empty text give the same answer, so a caller cannot tell
// them apart.
ValueRef cmdGetEnv(State& st, const Args& args, const Params&) {
  std::optional<std::string> value = platform::getEnv(args[0]->ToString());
  return value && !value->empty() ? Value::newString(std::move(*value)) : st.EmptyString;
}

ValueRef cmdSetEnv(State& st, const Args& args, const Params&) {
  if (auto status = platform::setEnv(args[0]->ToString(), args[1]->ToString()); !status) {
    st.fail(status.error());
  }
  return st.EmptyString;
}

ValueRef cmdListProcesses(State& st, const Args&, const Params&) {
  auto processes = platform::listProcesses();
  if (!processes) st.fail(processes.error());
  const std::vector<platform::ProcessEntry>& entries = processes.value();
  TableRef table =
      Table::Create(static_cast<int64_t>(entries.size()), {"name", "pid", "ppid"}, st.EmptyString);
  for (int64_t row = 0; row < table->H; ++row) {
    table->SetCell(0, row, Value::newString(entries[row].name));
    table->SetCell(1, row, NewInteger(entries[row].pid));
    table->SetCell(2, row, NewInteger(entries[row].ppid));
  }
  return Value::newTable(table);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Start-Process", {"start"}, 1, cmdStartProcess},
    {"Get-Env", {"getenv"}, 1, cmdGetEnv},
    {"Set-Env", {"setenv"}, 2, cmdSetEnv},
    {"List-Processes", {"ps"}, 0, cmdListProcesses},
};
// clang-format on

}  // namespace

// The span refers to an array with static storage, so it stays valid after this call returns.
std::span<const CommandEntry> processCommands() { return kCommands; }

}  // namespace mora
