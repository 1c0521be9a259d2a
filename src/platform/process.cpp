#include "platform/process.h"

#include "platform/program_wiring.h"

namespace mora::platform {

HostResult<ProgramRun> runProgram(const std::string& name, const Arguments& args,
                                  const Input& input) {
  return runWired(name, args, Wiring{}, input);
}

HostResult<ProgramRun> captureProgram(const std::string& name, const Arguments& args,
                                      const Input& input) {
  return runWired(name, args, Wiring{Source::Inherit, Sink::Capture, Sink::WithOutput}, input);
}

HostResult<ProgramRun> captureProgramApart(const std::string& name, const Arguments& args,
                                           const Input& input) {
  return runWired(name, args, Wiring{Source::Inherit, Sink::Capture, Sink::Capture}, input);
}

HostResult<int> runProgramQuietly(const std::string& name, const Arguments& args) {
  auto run = runWired(name, args, Wiring{Source::Null, Sink::Inherit, Sink::Null}, std::nullopt);
  if (!run) return HostError{run.error()};
  return run.value().status;
}

}  // namespace mora::platform
