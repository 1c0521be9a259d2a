// Starting external programs. A program is named by itself and given its arguments one by
// one: a name without '/' is searched along PATH, no shell is involved and no argument is
// ever split or interpreted (a name or argument holding a NUL byte is refused: the system
// would cut it there). A program that cannot be found or started is a failure
// ("nosuch: program not found in PATH", "./tool: Permission denied"); a program that ran
// and ended badly is not: its status is in the result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

struct ProgramRun {
  int pid = 0;
  int status = 0;      // the exit status, or 128 + the signal number that killed it
  std::string output;  // captured standard output (and standard error, when combined)
  std::string errors;  // captured standard error, when captured apart
  // The captured output did not fit in memory: it is dropped and the program was killed
  // (its status then tells so) and reaped.
  bool outOfMemory = false;
};

using Arguments = std::vector<std::string>;

// Without `input` the program reads the shell's standard input; with it, exactly those
// bytes and then end of input.
using Input = std::optional<std::string>;

// Runs the program on the shell's standard output and standard error and waits for it.
HostResult<ProgramRun> runProgram(const std::string& name, const Arguments& args,
                                  const Input& input = std::nullopt);

// Runs the program with standard output and standard error going into `output`, in the order
// the program wrote them, and waits for it.
HostResult<ProgramRun> captureProgram(const std::string& name, const Arguments& args,
                                      const Input& input = std::nullopt);

// Runs the program with standard output into `output` and standard error into `errors`,
// and waits for it.
HostResult<ProgramRun> captureProgramApart(const std::string& name, const Arguments& args,
                                           const Input& input = std::nullopt);

// Starts the program and returns its process id without waiting; with `discardOutput` its
// standard output and standard error go to /dev/null. It is reaped as soon as it ends.
HostResult<int> startProgram(const std::string& name, const Arguments& args, bool discardOutput,
                             const Input& input = std::nullopt);

// Runs the program on the shell's standard output, with nothing on standard input and
// standard error, and waits for it; returns its status.
HostResult<int> runProgramQuietly(const std::string& name, const Arguments& args);

}  // namespace mora::platform
