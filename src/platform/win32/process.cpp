#include "platform/process.h"

// Placeholder until the Windows process layer is written.
namespace mora::platform {
namespace {
HostError notYet(const std::string& name) { return {name + ": starting programs is not available on Windows yet"}; }
}  // namespace

HostResult<ProgramRun> runProgram(const std::string& name, const Arguments&, const Input&) {
  return notYet(name);
}
HostResult<ProgramRun> captureProgram(const std::string& name, const Arguments&, const Input&) {
  return notYet(name);
}
HostResult<ProgramRun> captureProgramApart(const std::string& name, const Arguments&,
                                           const Input&) {
  return notYet(name);
}
HostResult<int> startProgram(const std::string& name, const Arguments&, bool, const Input&) {
  return notYet(name);
}
HostResult<int> runProgramQuietly(const std::string& name, const Arguments&) {
  return notYet(name);
}

}  // namespace mora::platform
