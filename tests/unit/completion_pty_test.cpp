// Tab completion at the interactive prompt, on a pseudo-terminal: command names, variable
// names and file names, a listing on the second Tab.
#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "platform/fs.h"
#include "platform_temp_dir.h"
#include "pty_session.h"

namespace mora {
namespace {

using testing::PtySession;

constexpr std::string_view kPrompt = "P> ";
constexpr std::string_view kTab = "\t";

class Completion : public ::testing::Test {
 protected:
  // A shell with the prompt "P> ", working in `work`, waiting at its prompt.
  std::unique_ptr<PtySession> start() {
    auto shell = std::make_unique<PtySession>(home.path());
    EXPECT_TRUE(shell->expect("> "));
    run(*shell, "def Get-Prompt { \"P> \" }; cd \"" + work.path() + "\"");
    return shell;
  }

  // Sends a whole line and waits for the next prompt.
  void run(PtySession& shell, const std::string& line) {
    shell.send(line + "\r");
    EXPECT_TRUE(shell.expect(line + "\n"));
    EXPECT_TRUE(shell.expect(kPrompt));
  }

  // Types `keys` (Tabs among them), presses Enter and expects `output` from the line run.
  void complete(PtySession& shell, std::string_view keys, const std::string& output) {
    shell.send(keys);
    shell.send("\r");
    EXPECT_TRUE(shell.expect("\n" + output + "\n" + std::string(kPrompt)));
  }

  void makeProgram(const std::string& dir, const std::string& name, const std::string& says) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\necho " << says << "\n";
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  }

  platform::TempDir home, work, bin;
};

// Each unique match gets a blank after it, so the arguments typed next stay apart.
TEST_F(Completion, CommandNamesOfEveryKindCompleteWithABlank) {
  makeProgram(bin.path(), "zzprogram-on-path", "program ran");
  auto shell = start();
  run(*shell, "def zzuser-definition { \"definition ran\" }");
  run(*shell, "alias zzrun-time-alias Get-Length");
  run(*shell, "Set-Env PATH \"" + bin.path() + ":/usr/bin:/bin\"");
  complete(*shell, "Get-Len\t[1, 2, 3]", "3");  // a built-in command's name
  complete(*shell, "zzuser-def\t", "definition ran");
  complete(*shell, "zzrun-time\t[1]", "1");
  complete(*shell, "zzprogram-on\t", "program ran");
  complete(*shell, "echo (zzuser-def\t)", "definition ran");  // after "(" a command starts
}

TEST_F(Completion, TheSecondTabListsTheChoices) {
  auto shell = start();
  run(*shell, "def zzchoice-one { 1 }");
  run(*shell, "def zzchoice-two { 2 }");
  shell->send("zzchoice-");
  shell->send(kTab);
  shell->send(kTab);
  ASSERT_TRUE(shell->expect("zzchoice-one"));
  ASSERT_TRUE(shell->expect("zzchoice-two"));
  ASSERT_TRUE(shell->expect(kPrompt));
  complete(*shell, "t\t", "2");
}

TEST_F(Completion, VariableNamesAfterTheDollarSignIncludeTheEnvironment) {
  auto shell = start();
  run(*shell, "$zzvariable = \"variable value\"");
  run(*shell, "Set-Env ZZ_COMPLETION_TEST \"environment value\"");
  complete(*shell, "echo $zzvar\t", "variable value");
  complete(*shell, "echo $env:ZZ_COMPLETION\t", "environment value");
}

TEST_F(Completion, FileNamesElsewhereWithADirectoryEndingInItsSeparator) {
  ASSERT_TRUE(platform::makeDirectory(work / "zzdirectory", 0755).ok());
  std::ofstream(work / "zzdirectory/zzfile.txt") << "file text";
  auto shell = start();
  complete(*shell, "Read-File zzdir\tzzf\t", "file text");
}

}  // namespace
}  // namespace mora
