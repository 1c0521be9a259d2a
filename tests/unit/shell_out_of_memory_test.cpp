// A script too large for the memory the shell may use, given by name, on standard input or as
// an endless device: reading it fails like a statement that runs out of memory, reported as
// "SOURCE: out of memory", instead of ending the process with an uncaught exception.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fd_io.h"
#include "platform_temp_dir.h"

namespace mora {
namespace {

struct LimitedRun {
  std::string output;
  int rawStatus = 0;
};

// Runs the shell with at most `limit` bytes of address space, standard input from `input`
// and `args` as its arguments.
LimitedRun runLimited(rlim_t limit, const std::string& input,
                      const std::vector<std::string>& args) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit cap{limit, limit};
    const int in = ::open(input.c_str(), O_RDONLY);
    if (::setrlimit(RLIMIT_AS, &cap) != 0 || in < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    std::vector<char*> argv{const_cast<char*>(MORA_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(MORA_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  LimitedRun run;
  EXPECT_TRUE(platform::readAll(out[0], run.output).ok());
  ::close(out[0]);
  EXPECT_EQ(::waitpid(pid, &run.rawStatus, 0), pid);
  return run;
}

TEST(ShellOutOfMemory, ScriptTooLargeToReadIsAReportedFailure) {
#if defined(MORA_SANITIZE) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
  platform::TempDir dir;
  // A sparse file of 4 GiB: no disk used, and more than the limit below lets the shell hold.
  const std::string big = dir / "big.mora";
  {
    platform::UniqueFd fd(::open(big.c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_TRUE(fd.valid());
    ASSERT_EQ(::ftruncate(fd.get(), off_t{4} << 30), 0);
  }
  constexpr rlim_t kLimit = rlim_t{64} << 20;
  struct Case {
    std::string input;
    std::vector<std::string> args;
    std::string expected;
  };
  for (const Case& c : {Case{"/dev/null", {big}, big + ": out of memory\n"},
                        Case{"/dev/null", {"/dev/zero"}, "/dev/zero: out of memory\n"},
                        Case{big, {}, "<stdin>: out of memory\n"}}) {
    SCOPED_TRACE(c.expected);
    const LimitedRun run = runLimited(kLimit, c.input, c.args);
    EXPECT_EQ(run.output, c.expected);
    EXPECT_TRUE(WIFEXITED(run.rawStatus)) << "ended by signal " << WTERMSIG(run.rawStatus);
  }
}

}  // namespace
}  // namespace mora
