// The start-up file ~/.morarc of the interactive shell, on a pseudo-terminal.
#include <fstream>

#include "platform_temp_dir.h"
#include "pty_session.h"

namespace mora {
namespace {

using testing::PtySession;

class StartupFile : public ::testing::Test {
 protected:
  void writeStartupFile(const std::string& text) { std::ofstream(home / ".morarc") << text; }

  void enter(PtySession& shell, const std::string& text) { shell.send(text + "\r"); }

  platform::TempDir home;
};

TEST_F(StartupFile, SetsThePromptBeforeTheFirstOne) {
  writeStartupFile(
      "def Get-Prompt { return (format \"[$%] rc> \" $?) }\n"
      "$greeting = \"hello from morarc\"\n");
  PtySession shell(home.path());
  ASSERT_TRUE(shell.expect("[] rc> "));
  enter(shell, "echo $greeting");
  ASSERT_TRUE(shell.expect("echo $greeting\nhello from morarc\n[] rc> "));
  enter(shell, "sh -c \"exit 3\"");
  ASSERT_TRUE(shell.expect("[3] rc> "));
}

TEST_F(StartupFile, AFailureIsReportedWithThePathAndTheShellStartsAnyway) {
  writeStartupFile("$before = \"ran\"\nno-such-startup-command\n$after = \"ran\"\n");
  PtySession shell(home.path());
  ASSERT_TRUE(shell.expect(home / ".morarc: no-such-startup-command"));
  ASSERT_TRUE(shell.expect("> "));
  enter(shell, "echo before $before after $after");
  ASSERT_TRUE(shell.expect("\nbefore ran after \n"));  // $after is empty
}

}  // namespace
}  // namespace mora
