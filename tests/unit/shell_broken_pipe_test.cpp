// The shell writing into a pipe whose reader has gone, as in `mora script | head -1`: it ends
// at once, killed by SIGPIPE like any filter, with nothing on standard error; also when it was
// started with SIGPIPE ignored or blocked, which would otherwise let an endless script run on.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fd_io.h"
#include "platform/fs.h"
#include "platform_temp_dir.h"

namespace mora {
namespace {

enum class Inherited { Default, Ignored, Blocked };

void inheritSigpipe(Inherited how) {
  if (how == Inherited::Ignored) ::signal(SIGPIPE, SIG_IGN);
  if (how == Inherited::Blocked) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
  }
}

struct PipeRun {
  std::string firstLine;
  std::string errors;
  int rawStatus = 0;
  bool ended = false;
};

// Starts the shell on the script with standard output into a pipe, reads one line, closes the
// pipe and waits up to ten seconds for the shell to end.
PipeRun readOneLineAndClose(const std::string& script, Inherited how) {
  int out[2], err[2];
  EXPECT_EQ(::pipe(out), 0);
  EXPECT_EQ(::pipe(err), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(err[0]);
    inheritSigpipe(how);
    ::execl(MORA_BINARY, MORA_BINARY, script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  PipeRun run;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') run.firstLine += c;
  ::close(out[0]);
  for (int waited = 0; waited < 1000 && !run.ended; ++waited) {
    run.ended = ::waitpid(pid, &run.rawStatus, WNOHANG) == pid;
    if (!run.ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!run.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_TRUE(platform::readAll(err[0], run.errors).ok());
  ::close(err[0]);
  return run;
}

TEST(ShellBrokenPipe, EndsQuietlyByTheSignalWhateverItInherited) {
  platform::TempDir dir;
  const std::string script = dir / "endless.mora";
  ASSERT_TRUE(
      platform::writeFile(script, "$i = 0\nwhile 1 { echo line $i; $i = $i + 1 }\n", 0644, false)
          .ok());
  for (Inherited how : {Inherited::Default, Inherited::Ignored, Inherited::Blocked}) {
    SCOPED_TRACE(static_cast<int>(how));
    const PipeRun run = readOneLineAndClose(script, how);
    ASSERT_TRUE(run.ended) << "the shell went on writing into the closed pipe";
    EXPECT_EQ(run.firstLine, "line 0");
    EXPECT_EQ(run.errors, "");
    ASSERT_TRUE(WIFSIGNALED(run.rawStatus));
    EXPECT_EQ(WTERMSIG(run.rawStatus), SIGPIPE);
  }
}

}  // namespace
}  // namespace mora
