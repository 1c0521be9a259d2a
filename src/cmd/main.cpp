// mora: a command shell with a scripting language of its own.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cmd/interactive.h"
#include "cmd/modes.h"
#include "cmd/options.h"
#include "core/runtime/interpreter/call.h"
#include "core/runtime/interpreter/gc.h"
#include "core/runtime/interpreter/state.h"
#include "platform/big_stack.h"
#include "platform/fd_io.h"
#include "platform/program_start.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace {

// A command line that cannot be used, as other programs report one.
constexpr int kUsageStatus = 2;

int printOutput(const std::string& text, int status) {
  (void)mora::platform::writeStandardOutput(text);
  return status;
}

int printError(const std::string& text, int status) {
  (void)mora::platform::writeStandardError(text);
  return status;
}

int runShell(const mora::CommandLine& line) {
  using mora::Invocation;
  switch (line.invocation) {
    case Invocation::Help: return printOutput(mora::helpText(), 0);
    case Invocation::Version: return printOutput(mora::versionText(), 0);
    case Invocation::UsageError: return printError(line.error + "\n", kUsageStatus);
    default: break;
  }
  std::unique_ptr<mora::State> st;
  try {
    st = mora::NewState();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  try {
    if (line.invocation == Invocation::Script) return mora::runScript(*st, line.args);
    if (line.invocation == Invocation::Text) return mora::runText(*st, line.text, line.args);
    // Standard input is not looked at: output to a terminal means a person is watching.
    if (mora::platform::stdoutIsTerminal()) return mora::runInteractive(*st);
    return mora::runStandardInput(*st);
  } catch (const mora::QuitRequest& quit) {
    return quit.status;
  }
}

#ifdef MORA_SANITIZE
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

// Sanitizer builds also check that every container was let go: with the state gone and the
// cycles collected, a container still alive was leaked by a missing release. (The collector
// keeps every container reachable, so the leak checker cannot see such leaks by itself.)
int checkContainersReleased(int status) {
  mora::gc::collect();
  if (mora::gc::liveObjects() == 0) return status;
  std::fprintf(stderr, "mora: %zu containers leaked\n", mora::gc::liveObjects());
  return 70;
}

int runShellChecked(const mora::CommandLine& line) {
  const int status = runShell(line);
  return kSanitizerBuild ? checkContainersReleased(status) : status;
}

}  // namespace

int main(int argc, char** argv) {
  mora::platform::prepareStandardStreams();
  const mora::CommandLine line =
      mora::parseCommandLine(mora::platform::commandLineArguments(argc, argv));
  mora::platform::noteInheritedSignals();
  mora::platform::restoreBrokenPipeSignal();
  return mora::platform::runWithStack(mora::kInterpreterStack,
                                      [&] { return runShellChecked(line); });
}
