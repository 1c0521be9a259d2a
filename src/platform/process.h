// Starting external programs. A program is named by itself and given its arguments one by
// one: a name without a directory part is searched along PATH (program_search.h), no shell
// is involved and no argument is ever split or interpreted (a name or argument holding a NUL
// byte is refused: the system would cut it there). On Windows the arguments are joined into
// one command line that the C runtime's parser splits back (win32/rules/command_line.h), and
// a batch file is run by cmd.exe with arguments it cannot misread, those it would are refused
// (win32/rules/batch_command_line.h). A program that cannot be found or started is a failure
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
  // POSIX: the exit status, or 128 + the signal number that killed it. Windows: the 32-bit
  // exit code read as signed, as cmd shows it (a crash's 0xC0000005 is -1073741819).
  int status = 0;
  std::string output;  // captured standard output (and standard error, when combined)
  std::string errors;  // captured standard error, when captured apart
  // The captured output did not fit in memory: it is dropped and the program was killed
  // (its status then tells so: 137, as for SIGKILL, on Windows too) and reaped.
  bool outOfMemory = false;
};

using Arguments = std::vector<std::string>;

// Without `input` the program reads the shell's standard input; with it, exactly those
// bytes and then end of input.
using Input = std::optional<std::string>;

// Runs the program on the shell's standard output and standard error and waits for it.
Result<ProgramRun> runProgram(const std::string& name, const Arguments& args,
                              const Input& input = std::nullopt);

// Runs the program with standard output and standard error going into `output`, in the order
// the program wrote them, and waits for it.
Result<ProgramRun> captureProgram(const std::string& name, const Arguments& args,
                                  const Input& input = std::nullopt);

// Runs the program with standard output into `output` and standard error into `errors`,
// and waits for it.
Result<ProgramRun> captureProgramApart(const std::string& name, const Arguments& args,
                                       const Input& input = std::nullopt);

// Starts the program and returns its process id without waiting; with `discardOutput` its
// standard output and standard error go to the null device. It is reaped as soon as it ends
// (on Windows nothing is left to reap once its handles are closed, at once).
Result<int> startProgram(const std::string& name, const Arguments& args, bool discardOutput,
                         const Input& input = std::nullopt);

// Runs the program on the shell's standard output, with nothing on standard input and
// standard error, and waits for it; returns its status.
Result<int> runProgramQuietly(const std::string& name, const Arguments& args);

}  // namespace mora::platform
