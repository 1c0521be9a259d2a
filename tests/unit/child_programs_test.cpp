// What programs the shell starts inherit from it and leave behind: the signals its own parent
// left ignored stay ignored in them, a program whose captured output outgrows memory is ended,
// reaped and its status kept in $?, and reaping programs started without waiting never takes
// the status of one the shell waits for.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/runtime/interpreter/state.h"
#include "core/utf8.h"
#include "platform/fd_io.h"
#include "platform/fs.h"
#include "platform_temp_dir.h"

namespace mora {
namespace {

// Runs the shell on the script with `ignored` ignored (or nothing when 0) as its parent would
// leave it, and returns what it printed.
std::string runShellIgnoring(const std::string& script, int ignored) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    if (ignored) ::signal(ignored, SIG_IGN);
    ::execl(MORA_BINARY, MORA_BINARY, script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string output;
  EXPECT_TRUE(platform::readAll(out[0], output).ok());
  ::close(out[0]);
  int raw = 0;
  EXPECT_EQ(::waitpid(pid, &raw, 0), pid);
  return output;
}

TEST(ChildPrograms, SignalsIgnoredByTheShellsParentStayIgnored) {
  platform::TempDir dir;
  const std::string script = dir / "signal.mora";
  struct Case {
    int sig;
    const char* name;
  } cases[] = {{SIGHUP, "HUP"}, {SIGPIPE, "PIPE"}, {SIGINT, "INT"}, {SIGTERM, "TERM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        std::string("sh -c `kill -") + c.name + " $$; echo survived`\necho $?\n";
    ASSERT_TRUE(platform::writeFile(script, text, 0644, false).ok());
    EXPECT_EQ(runShellIgnoring(script, c.sig), "survived\n0\n");
    EXPECT_EQ(runShellIgnoring(script, 0), std::to_string(128 + c.sig) + "\n");
  }
}

// Programs of this process that have ended but were not reaped.
bool anyChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD; }

// Runs `body` in a process of its own, whose status is what it returns, and expects 0; the
// text says what another status means.
void expectChildExitsZero(const std::function<int()>& body, const char* otherStatus) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) ::_exit(body());
  int raw = 0;
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << otherStatus;
}

// A limit on the address space is the only way to run out of memory quickly and surely; the
// sanitizers reserve far more address space than any such limit allows.
TEST(ChildPrograms, CaptureOutgrowingMemoryEndsAndReapsTheProgram) {
#ifdef MORA_SANITIZE
  GTEST_SKIP() << "an address-space limit stops the sanitizers themselves";
#endif
  expectChildExitsZero(
      [] {
        auto st = NewState();
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        const rlim_t limit =
            static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (rlim_t{64} << 20);
        const rlimit bound = {limit, limit};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &bound) != 0) return 2;
        ExecResult result = st->Execute(fromUtf8("$t = try (yes)\n$e = Table-Get $t error 0"));
        const bool failed = !result.error && st->Get("e")->ToString() == "out of memory";
        const bool statusKept = st->Get("?")->ToString() == std::to_string(128 + SIGKILL);
        return failed && statusKept && !anyChildLeft() ? 0 : 1;
      },
      "1: a program left behind, a wrong failure or $?");
}

// The reaper collects programs started without waiting as they end, in a signal handler that
// may run while the shell waits for another program: it must never take that program's status.
TEST(ChildPrograms, ReapingStartedProgramsLeavesWaitedStatusesAlone) {
  expectChildExitsZero(
      [] {
        auto st = NewState();
        ExecResult result =
            st->Execute(fromUtf8("$bad = 0\n"
                                 "foreach (Range 0 300); $i {\n"
                                 "  $started = Start-Process sh -c \"exit 0\"\n"
                                 "  sh -c \"exit 3\"\n"
                                 "  if ($? != 3) { $bad = $bad + 1 }\n"
                                 "  $out = (sh -c \"echo x; exit 4\")\n"
                                 "  if ($? != 4) { $bad = $bad + 1 }\n"
                                 "}\n"));
        const bool statusesKept = !result.error && st->Get("bad")->ToString() == "0";
        return statusesKept ? 0 : 1;
      },
      "1: a waited program's status was lost");
}

}  // namespace
}  // namespace mora
