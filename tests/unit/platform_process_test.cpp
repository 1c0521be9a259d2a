#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <unistd.h>

#include "platform/process_list.h"
#include "platform_temp_dir.h"

namespace mora::platform {
namespace {

ProgramRun capture(const std::string& name, const Arguments& args, const Input& input = {}) {
  auto run = captureProgram(name, args, input);
  EXPECT_TRUE(run) << run.error();
  return run ? run.value() : ProgramRun{};
}

TEST(PlatformProcess, CaptureJoinsBothStreamsInWriteOrderWithStatus) {
  ProgramRun run = capture("/bin/sh", {"-c", "echo out; echo err >&2; echo out2; exit 3"});
  // This order would be lost if the two streams were collected apart and joined at the end.
  EXPECT_EQ(run.output, "out\nerr\nout2\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_GT(run.pid, 0);
}

TEST(PlatformProcess, ArgumentsReachTheProgramUnchanged) {
  Arguments args = {"%s|\n", "; rm -rf x", "$(id)", "a b", "\"q\" 'q'", "", "*"};
  ProgramRun run = capture("printf", args);
  // printf repeats its format for the six arguments that follow, so each one ends in a bar and a
  // newline. No shell expands them, and the empty one still arrives as a bare bar.
  EXPECT_EQ(run.output, "; rm -rf x|\n$(id)|\na b|\n\"q\" 'q'|\n|\n*|\n");
  EXPECT_EQ(run.status, 0);
}

TEST(PlatformProcess, InputBytesReachTheProgram) {
  EXPECT_EQ(capture("cat", {}, std::string("abc\0def", 7)).output, std::string("abc\0def", 7));
  EXPECT_EQ(capture("cat", {}, std::string()).output, "");

  // Much more than a pipe holds in both directions at once: only poll keeps this moving.
  std::string big(3 << 20, 'x');
  auto apart = captureProgramApart("/bin/sh", {"-c", "cat; cat /dev/null >&2"}, big);
  ASSERT_TRUE(apart) << apart.error();
  EXPECT_EQ(apart.value().output.size(), big.size());
}

TEST(PlatformProcess, ProgramLeavingInputUnreadDoesNotHurtUs) {
  std::string big(1 << 20, 'x');
  ProgramRun run = capture("/bin/sh", {"-c", "exit 7"}, big);
  // The shell exits without reading the 1048576 bytes, far more than a pipe holds by default, so
  // writing them breaks off; that must not replace the status.
  EXPECT_EQ(run.status, 7);
}

TEST(PlatformProcess, CaptureApartKeepsStreamsSeparate) {
  auto run = captureProgramApart("/bin/sh", {"-c", "echo out; echo err >&2; exit 1"});
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run.value().output, "out\n");
  EXPECT_EQ(run.value().errors, "err\n");
  EXPECT_EQ(run.value().status, 1);
}

TEST(PlatformProcess, SignalDeathIs128PlusSignal) {
  EXPECT_EQ(capture("/bin/sh", {"-c", "kill -9 $$"}).status, 128 + 9);
}

TEST(PlatformProcess, ProgramsThatCannotStartAreErrors) {
  TempDir dir;
  std::string plain = dir / "plain";
  ASSERT_TRUE(writeFile(plain, "#!/bin/sh\n", 0644, false).ok());
  struct Case {
    std::string name;
    std::string error;
  } cases[] = {
      {"nosuch-mora-program", "nosuch-mora-program: program not found in PATH"},
      {dir / "nosuch", dir / "nosuch" + ": No such file or directory"},
      {plain, plain + ": Permission denied"},
  };
  for (const auto& c : cases) {
    auto captured = captureProgram(c.name, {});
    ASSERT_FALSE(captured) << c.name;
    EXPECT_EQ(captured.error(), c.error);
    auto run = runProgram(c.name, {});
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error(), c.error);
    auto started = startProgram(c.name, {}, true);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), c.error);
  }
}

// Sets PATH for one test and puts the old value back.
class PathScope {
 public:
  explicit PathScope(const std::string& path) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~PathScope() { ::setenv("PATH", old_.c_str(), 1); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  std::string old_;
};

std::string startErrorText(const std::string& name) {
  auto run = captureProgram(name, {});
  return run ? "started: " + run.value().output : run.error();
}

// Entries that cannot hold the program are passed over: only a file found but not executable
// gives the system's reason.
TEST(PlatformProcess, SearchPassesOverEntriesThatCannotHoldTheProgram) {
  TempDir dir;
  const std::string name = "mora-probe";
  ASSERT_TRUE(writeFile(dir / "plain", "", 0644, false).ok());
  ASSERT_TRUE(makeDirectories(dir / ("samename/" + name), 0755).ok());
  ASSERT_TRUE(makeDirectories(dir / "noexec", 0755).ok());
  ASSERT_TRUE(writeFile(dir / ("noexec/" + name), "#!/bin/sh\necho no\n", 0644, false).ok());
  ASSERT_TRUE(makeDirectories(dir / "bin", 0755).ok());
  ASSERT_TRUE(writeFile(dir / ("bin/" + name), "#!/bin/sh\necho found\n", 0755, false).ok());
  struct Case {
    std::string path, expected;
  } cases[] = {
      {dir / "plain:" + dir / "samename:" + dir / "missing", name + ": program not found in PATH"},
      {dir / "samename:" + dir / "noexec", name + ": Permission denied"},
      {dir / "samename:" + dir / "noexec:" + dir / "bin", "started: found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    PathScope path(c.path);
    EXPECT_EQ(startErrorText(name), c.expected);
  }
}

// A PATH entry we may not search hides nothing we could run; run as an ordinary user (a
// superuser searches every directory), in a child process so the test keeps its rights.
TEST(PlatformProcess, UnsearchableEntryIsPassedOver) {
  TempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "locked", 0700).ok());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const bool dropped = ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
    PathScope path(dir / "locked:/usr/bin:/bin");
    const bool ok =
        dropped &&
        startErrorText("nosuch-mora-program") == "nosuch-mora-program: program not found in PATH" &&
        startErrorText("true") == "started: ";
    ::_exit(ok ? 0 : 1);
  }
  int raw = 0;
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the search stopped at the locked entry";
}

TEST(PlatformProcess, PassThroughAndQuietRunsReportStatus) {
  auto run = runProgram("/bin/sh", {"-c", "exit 5"});
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run.value().status, 5);

  // Standard input and standard error lead nowhere; standard output is ours.
  auto quiet = runProgramQuietly("/bin/sh", {"-c", "read line && exit 1; echo gone >&2; exit 4"});
  ASSERT_TRUE(quiet) << quiet.error();
  // With no input, read fails, so exit 1 is skipped and the script goes on to exit 4.
  EXPECT_EQ(quiet.value(), 4);
}

TEST(PlatformProcess, StartWithoutWaitingFeedsInput) {
  TempDir dir;
  // The program is reaped by the shell's own reaper, so its end is seen through what it wrote.
  std::string out = dir / "out";
  ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
  auto pid = startProgram("/bin/sh", {"-c", "cat > \"$0\"", out}, true, std::string("fed"));
  ASSERT_TRUE(pid) << pid.error();
  EXPECT_EQ(readFile(out).value(), "fed");
}

TEST(PlatformProcessList, ListsOurselvesInPidOrder) {
  auto processes = listProcesses();
  ASSERT_TRUE(processes) << processes.error();
  const ProcessEntry* self = nullptr;
  int previous = 0;
  for (const auto& p : processes.value()) {
    // Starting from 0, this demands positive, strictly rising ids, so a duplicate fails too.
    EXPECT_GT(p.pid, previous);
    previous = p.pid;
    if (p.pid == ::getpid()) self = &p;
  }
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->name, "mora_unit");
  EXPECT_EQ(self->ppid, ::getppid());
}

}  // namespace
}  // namespace mora::platform
