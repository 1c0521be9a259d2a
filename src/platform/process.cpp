#include "platform/process.h"

#include "platform/program_wiring.h"

namespace mora::platform {

Result<ProgramRun> runProgram(const std::string& name, const Arguments& args, const Input& input) {
  return runWired(name, args, Wiring{}, input);
}

Result<ProgramRun> captureProgram(const std::string& name, const Arguments& args,
                                  const Input& input) {
  return runWired(name, args, Wiring{Source::Inherit, Sink::Capture, Sink::WithOutput}, input);
}

Result<ProgramRun> captureProgramApart(const std::string& name, const Arguments& args,
                                       const Input& input) {
  return runWired(name, args, Wiring{Source::Inherit, Sink::Capture, Sink::Capture}, input);
}

Result<int> runProgramQuietly(const std::string& name, const Arguments& args) {
  auto run = runWired(name, args, Wiring{Source::Null, Sink::Inherit, Sink::Null}, std::nullopt);
  if (!run) return HostError{run.error()};
  return run.value().status;
}

}  // namespace mora::platform
