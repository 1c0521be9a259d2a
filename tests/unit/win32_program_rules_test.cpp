// The Windows rules for finding and starting programs that are pure text: the names PATHEXT
// makes of a program name, and the command line that has cmd.exe run a batch file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/rules/batch_command_line.h"
#include "platform/win32/rules/program_search_rules.h"
#include "win32_argument_cases.h"
#include "win32_command_line_model.h"

namespace mora::platform::win32 {
namespace {

using Names = std::vector<std::string>;

TEST(Win32ProgramSearch, DirectoryPart) {
  for (const char* name : {R"(.\tool)", "./tool", R"(C:\bin\tool)", "C:tool", R"(\\s\sh\t)"})
    EXPECT_TRUE(hasDirectoryPart(name)) << name;
  for (const char* name : {"tool", "tool.exe", "my tool", ""}) EXPECT_FALSE(hasDirectoryPart(name));
}

TEST(Win32ProgramSearch, CandidatesTriedInOrder) {
  const Names extensions = {".COM", ".EXE", ".BAT"};
  struct Case {
    const char* name;
    Names candidates;
  } cases[] = {
      {"tool", {"tool.COM", "tool.EXE", "tool.BAT"}},
      // A name with one of the extensions is tried as it is first, in any case.
      {"tool.exe", {"tool.exe", "tool.exe.COM", "tool.exe.EXE", "tool.exe.BAT"}},
      {"run.Bat", {"run.Bat", "run.Bat.COM", "run.Bat.EXE", "run.Bat.BAT"}},
      {"python3.11", {"python3.11.COM", "python3.11.EXE", "python3.11.BAT"}},
      {"notes.txt", {"notes.txt.COM", "notes.txt.EXE", "notes.txt.BAT"}},
      {"exe", {"exe.COM", "exe.EXE", "exe.BAT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(candidateNames(c.name, extensions), c.candidates) << c.name;
  for (const char* name : {"a.bat", "a.BAT", "a.cmd", R"(C:\x y\a.Cmd)"})
    EXPECT_TRUE(isBatchFile(name));
  for (const char* name : {"a.exe", "a.bat.exe", "bat", "a.bats"}) EXPECT_FALSE(isBatchFile(name));
}

const std::string kCmd = R"(C:\Windows\System32\cmd.exe)";
const std::string kScript = R"(C:\my tools\run.bat)";

// The command cmd runs: the line without its own name, switches and outer pair of quotes.
std::string commandOf(const std::string& line) {
  const std::string head = '"' + kCmd + "\" /d /v:off /s /c \"";
  EXPECT_EQ(line.substr(0, head.size()), head);
  EXPECT_EQ(line.back(), '"');
  return line.substr(head.size(), line.size() - head.size() - 1);
}

// Whether every sign by which cmd would end or change the command stands inside quotes, so
// the command is the script and its arguments whatever they hold.
bool metacharactersQuoted(const std::string& command) {
  bool quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && std::string_view("&|<>()^,;=").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return !quoted;
}

// A batch file's %* handed on to a program: the program reads the arguments back.
void expectBatchRoundTrip(const std::vector<std::string>& args) {
  auto line = batchCommandLine(kCmd, kScript, "run", args);
  ASSERT_TRUE(line) << line.error();
  const std::string command = commandOf(line.value());
  EXPECT_TRUE(metacharactersQuoted(command)) << command;
  Names expected{kScript};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(parseCommandLine(command), expected) << command;
}

bool refusedForBatch(const std::string& arg) {
  return arg.find_first_of("%\r\n") != std::string::npos;
}

TEST(Win32BatchCommandLine, QuotesWhatCmdWouldRead) {
  struct Case {
    Names args;
    const char* command;
  } cases[] = {
      {{}, R"("C:\my tools\run.bat")"},
      {{"plain", R"(C:\dir\file.txt)", "-x=1"},
       R"("C:\my tools\run.bat" plain C:\dir\file.txt "-x=1")"},
      {{"", "a b", "x&y", "é"}, R"("C:\my tools\run.bat" "" "a b" "x&y" é)"},
      {{R"(a"b)", R"(dir\)", R"(a\"b)"}, R"("C:\my tools\run.bat" "a""b" "dir\\" "a\\""b")"},
  };
  for (const auto& c : cases) {
    auto line = batchCommandLine(kCmd, kScript, "run", c.args);
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(commandOf(line.value()), c.command);
  }
  EXPECT_EQ(commandOf(batchCommandLine(kCmd, "./sub/run.bat", "./sub/run", {}).value()),
            R"(".\sub\run.bat")");
}

TEST(Win32BatchCommandLine, RefusesWhatCmdWouldChange) {
  struct Case {
    std::string script;
    Names args;
    const char* error;
  } cases[] = {
      {kScript,
       {"ok", "50%"},
       "run: argument 2 holds '%', which a batch file cannot be given unchanged"},
      {kScript, {"a\nb"}, "run: argument 1 holds a line break, which a batch file cannot be given"},
      {kScript, {"a\rb"}, "run: argument 1 holds a line break, which a batch file cannot be given"},
      {R"(C:\100%\run.bat)",
       {},
       "run: the batch file's path holds '%', which cmd would read as a variable"},
      {R"(C:\a"b.bat)", {}, "run: program name holds a quote"},
  };
  for (const auto& c : cases) {
    auto line = batchCommandLine(kCmd, c.script, "run", c.args);
    ASSERT_FALSE(line) << line.value();
    EXPECT_EQ(line.error(), c.error);
  }
}

TEST(Win32BatchCommandLine, ArgumentsSurviveCmdAndTheCRuntime) {
  Names passable;
  for (const auto& arg : trickyArguments()) {
    if (refusedForBatch(arg)) continue;
    passable.push_back(arg);
    expectBatchRoundTrip({arg});
  }
  expectBatchRoundTrip(passable);
  expectBatchRoundTrip({"&calc", "|", "<in", ">out", "(x)", "^", "a,b;c=d", "!PATH!"});
  for (auto args : randomArgumentLists(20260101, 2000)) {
    std::erase_if(args, refusedForBatch);
    expectBatchRoundTrip(args);
    if (HasFailure()) return;  // one counterexample is enough to read
  }
}

}  // namespace
}  // namespace mora::platform::win32
