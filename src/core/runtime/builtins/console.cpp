// Console commands: reading a line, printing values, the current directory, clearing the
// screen, help on the built-in commands and ending the shell.
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/lib/commands_reference.h"
#include "core/runtime/interpreter/state.h"
#include "platform/env.h"
#include "platform/fd_io.h"
#include "platform/terminal.h"

namespace mora {
namespace {

// Each piece goes out at once, unbuffered, so it interleaves correctly with the output of
// external programs; write errors are ignored.
void writeValues(const Args& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) (void)platform::writeStandardOutput(" ");
    (void)platform::writeStandardOutput(args[i]->ToString());
  }
}

ValueRef cmdSay(State& st, const Args& args, const Params&) {
  writeValues(args);
  return st.EmptyString;
}

ValueRef cmdSayln(State& st, const Args& args, const Params&) {
  writeValues(args);
  (void)platform::writeStandardOutput("\n");
  return st.EmptyString;
}

constexpr size_t kInputChunk = 4096;

// Reads standard input itself, bypassing any buffering, a chunk at a time until the line feed,
// however long the line: what it took in beyond the line feed is dropped with its buffer, not
// kept for the next call. End of input and read errors end the line early.
ValueRef cmdReadInput(State&, const Args&, const Params&) {
  std::string buffer;
  for (;;) {
    const size_t before = buffer.size();
    auto n = platform::readStandardInputChunk(buffer, kInputChunk);
    if (!n || n.value() == 0) break;
    const size_t lineFeed = buffer.find('\n', before);
    if (lineFeed != std::string::npos) {
      buffer.resize(lineFeed + 1);
      break;
    }
  }
  return Value::newString(std::move(buffer));
}

constexpr int64_t kStatusRange = 125;

// The status is the magnitude cut toward zero, modulo 125. A value ToInteger cannot cut (not a
// number, an infinity, or a magnitude of 2^63 and more) ends with status 0.
int quitStatus(const Args& args) {
  if (args.empty()) return 0;
  const int64_t n = argInteger(args[0]);
  if (n == std::numeric_limits<int64_t>::min()) return 0;
  return static_cast<int>(std::llabs(n) % kStatusRange);
}

// Unwinds to main, which ends the process; nothing else of the input runs.
ValueRef cmdQuit(State&, const Args& args, const Params&) { throw QuitRequest{quitStatus(args)}; }

ValueRef cmdGetLocation(State& st, const Args&, const Params&) {
  auto dir = platform::currentDirectory();
  if (!dir) st.fail(dir.error());
  return Value::newString(std::move(dir.value()));
}

ValueRef cmdSetLocation(State& st, const Args& args, const Params&) {
  if (auto status = platform::changeDirectory(args[0]->ToString()); !status) {
    st.fail(status.error());
  }
  return st.EmptyString;
}

ValueRef cmdClearScreen(State& st, const Args&, const Params&) {
  platform::clearScreen();
  return st.EmptyString;
}

constexpr std::string_view kHelpUsage =
    "help NAME shows the entry of one command, named by its full name or an alias.\n";

// Prints a command's entry of the built-in reference, or the families and their commands.
ValueRef cmdGetHelp(State& st, const Args& args, const Params&) {
  if (args.empty()) {
    (void)platform::writeStandardOutput(commandFamiliesHelp() + "\n" + std::string(kHelpUsage));
    return st.EmptyString;
  }
  const std::string name = args[0]->ToString();
  const Builtin* command = findBuiltin(name);
  std::optional<std::string> entry =
      command ? commandHelp(command->name) : preludeCommandHelp(name);
  if (!entry) {
    st.fail(fmt::format("no command named {} in the reference (help without arguments lists them)",
                        args[0]->Repr()));
  }
  (void)platform::writeStandardOutput(*entry);
  return st.EmptyString;
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Read-Input", {"input"}, 0, cmdReadInput},
    {"Quit", {"exit"}, 0, cmdQuit},
    {"Say", {}, 0, cmdSay},
    {"Sayln", {"echo"}, 0, cmdSayln},
    {"Get-Location", {"pwd"}, 0, cmdGetLocation},
    {"Set-Location", {"cd"}, 1, cmdSetLocation},
    {"Clear-Screen", {"clear", "cls"}, 0, cmdClearScreen},
    {"Get-Help", {"help"}, 0, cmdGetHelp},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> consoleCommands() { return kCommands; }

}  // namespace mora
