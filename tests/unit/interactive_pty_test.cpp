// The interactive shell on a pseudo-terminal: prompts, continuation lines, numbered results,
// Ctrl+C and Ctrl+Z, the prompt definition, history and its file, and signals.
#include <sys/stat.h>

#include <cstring>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform_temp_dir.h"
#include "pty_session.h"

namespace mora {
namespace {

using testing::PtySession;

constexpr std::string_view kPrompt = "P> ";
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kCtrlC = "\x03";
constexpr std::string_view kCtrlD = "\x04";
constexpr std::string_view kCtrlR = "\x12";
constexpr std::string_view kCtrlS = "\x13";
constexpr std::string_view kCtrlZ = "\x1a";
constexpr std::string_view kCtrlG = "\x07";
constexpr std::string_view kArrowUp = "\x1b[A";
constexpr std::string_view kArrowDown = "\x1b[B";
constexpr std::string_view kAltP = "\x1bp";

std::string line(std::string_view text) { return std::string(text) + std::string(kEnter); }

// Each test gets its own home directory, and all shells started within a test share it, and so
// share one history file.
class InteractiveShell : public ::testing::Test {
 protected:
  // A shell whose prompt is "P> ", waiting at that prompt. The prompt definition is the first
  // input, so the inputs of a test have the result numbers from 2 on.
  std::unique_ptr<PtySession> start() {
    auto shell = std::make_unique<PtySession>(home.path());
    // Just "> " is awaited here, since the prompt is not yet the test's own; the ">>> " that the
    // shell falls back to ends the same way.
    EXPECT_TRUE(shell->expect("> "));
    enter(*shell, "def Get-Prompt { \"P> \" }", "");
    return shell;
  }

  // Sends one line and waits for the output it gives and the next prompt.
  void enter(PtySession& shell, std::string_view text, std::string_view output) {
    shell.send(line(text));
    // The echo has to be waited for before the prompt, because the typed text may itself hold the
    // prompt: the definition sent by start() contains "P> ". The terminal shows Enter as a
    // newline.
    EXPECT_TRUE(shell.expect(std::string(text) + "\n" + std::string(output)));
    EXPECT_TRUE(shell.expect(kPrompt));
  }

  std::string historyPath() const { return home / ".mora_hist"; }

  // Lines come in file order, oldest first. A file that cannot be opened gives an empty list.
  std::vector<std::string> historyLines() const {
    std::ifstream in(historyPath());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  platform::TempDir home;
};

TEST_F(InteractiveShell, ContinuationJoinsLinesIntoOneResult) {
  auto shell = start();
  shell->send(line("[   "));  // trailing blanks are dropped before the unfinished-input test
  ASSERT_TRUE(shell->expect("... "));
  // The input ends in two blanks and an ideographic space, so wide blanks after the closing
  // bracket must be accepted too. The lines together make result 2, which the next input reads
  // back.
  enter(*shell, "1, 2]  \u3000", "[\n  1,\n  2\n]\n");
  enter(*shell, "$_:2", "[\n  1,\n  2\n]\n");
}

TEST_F(InteractiveShell, FailingInputTakesNoResultNumberButAnEmptyLineDoes) {
  auto shell = start();
  enter(*shell, "Add 1 0", "1\n");
  shell->send(line("no-such-command-here"));
  // The first occurrence is the echo, the second the start of the error message.
  ASSERT_TRUE(shell->expect("no-such-command-here\nno-such-command-here"));
  ASSERT_TRUE(shell->expect(kPrompt));
  enter(*shell, "", "");
  enter(*shell, "Add 1 1", "2\n");
  enter(*shell, "$_:2", "1\n");
  // The definition is result 1, "Add 1 0" is 2, the failed command takes none, the empty line is 3
  // and "Add 1 1" is 4.
  enter(*shell, "$_:4", "2\n");
}

TEST_F(InteractiveShell, DollarUnderscoreIsThePreviousResultNotThePrompt) {
  auto shell = start();
  enter(*shell, "Add 1 2", "3\n");
  // Get-Prompt runs between the two inputs and returns "P> ", which must not replace the 3.
  enter(*shell, "$_", "3\n");
}

TEST_F(InteractiveShell, PromptComesFromGetPromptAndFallsBackSilently) {
  auto shell = start();
  shell->send(line("def Get-Prompt { \"mine> \" }"));
  ASSERT_TRUE(shell->expect("mine> "));
  shell->send(line("def Get-Prompt { no-such-prompt-command }"));
  ASSERT_TRUE(shell->expect(">>> "));
  EXPECT_EQ(shell->pending().find("no-such-prompt-command"), std::string::npos);
  // A prompt whose text cannot be made (a list holding itself) falls back the same way.
  shell->send(line("def Get-Prompt { $l = [1]; push $l $l; return $l }"));
  ASSERT_TRUE(shell->expect(">>> "));
  shell->send(line("Add 1 2"));
  ASSERT_TRUE(shell->expect("3\n>>> "));
}

TEST_F(InteractiveShell, CtrlCWithTextClearsTheMainPromptLine) {
  auto shell = start();
  shell->send("Add 1 2");
  shell->send(kCtrlC);
  ASSERT_TRUE(shell->expect("Add 1 2^C\n"));
  ASSERT_TRUE(shell->expect(kPrompt));
  enter(*shell, "Add 2 2", "4\n");
  // The cleared line took no number, so the sum after it is result 2.
  enter(*shell, "$_:2", "4\n");
}

TEST_F(InteractiveShell, CtrlCOnAnEmptyMainPromptEndsTheShell) {
  auto shell = start();
  shell->send(kCtrlC);
  EXPECT_EQ(shell->waitExit(), 0);
}

TEST_F(InteractiveShell, CtrlCWithTextAtContinuationDropsJustThatLine) {
  auto shell = start();
  shell->send(line("["));
  ASSERT_TRUE(shell->expect("... "));
  shell->send(line("1,"));
  ASSERT_TRUE(shell->expect("... "));
  shell->send("oops");
  shell->send(kCtrlC);
  ASSERT_TRUE(shell->expect("oops^C\n... "));
  // The lines "[" and "1," are still held after "oops" is dropped, so "2]" completes the list.
  enter(*shell, "2]", "[\n  1,\n  2\n]\n");
}

TEST_F(InteractiveShell, CtrlCOnAnEmptyContinuationLineAbandonsTheInput) {
  auto shell = start();
  shell->send(line("["));
  ASSERT_TRUE(shell->expect("... "));
  shell->send(kCtrlC);
  ASSERT_TRUE(shell->expect(std::string("^C\n") + std::string(kPrompt)));
  enter(*shell, "Add 3 4", "7\n");
  // The abandoned input used up no result number.
  enter(*shell, "$_:2", "7\n");
}

TEST_F(InteractiveShell, CtrlDEchoesExitAndEndsTheShell) {
  auto shell = start();
  shell->send(kCtrlD);
  ASSERT_TRUE(shell->expect("exit\n"));
  EXPECT_EQ(shell->waitExit(), 0);
}

// A failed script exits with 1, but a failed input at the prompt is no failure of the session.
TEST_F(InteractiveShell, AFailedInputStillEndsTheSessionWithStatusZero) {
  auto shell = start();
  shell->send(line("pop []"));
  ASSERT_TRUE(shell->expect("List-Pop: list is empty"));
  ASSERT_TRUE(shell->expect(kPrompt));
  shell->send(kCtrlD);
  EXPECT_EQ(shell->waitExit(), 0);
}

TEST_F(InteractiveShell, CtrlZIsDroppedAndNeverSuspends) {
  auto shell = start();
  shell->send(kCtrlZ);
  shell->send("Add 1");
  shell->send(kCtrlZ);
  // Only " 2" is typed here; with the "Add 1" already on the line it runs as "Add 1 2".
  enter(*shell, " 2", "3\n");
  enter(*shell, "$_:2", "3\n");
}

TEST_F(InteractiveShell, ArrowUpRecallsThePreviousLine) {
  auto shell = start();
  enter(*shell, "Add 3 4", "7\n");
  shell->send(kArrowUp);
  ASSERT_TRUE(shell->expect("Add 3 4"));
  shell->send(kEnter);
  ASSERT_TRUE(shell->expect("7\n"));
  ASSERT_TRUE(shell->expect(kPrompt));
  // The recalled line runs as an input of its own and becomes result 3, after the definition and
  // the first sum.
  enter(*shell, "$_:3", "7\n");
}

TEST_F(InteractiveShell, HistorySurvivesARestartAndIsSearchedIgnoringCase) {
  {
    auto shell = start();
    enter(*shell, "Add 11 22", "33\n");
    enter(*shell, "Add 5 5", "10\n");
    // The first shell must have ended before the file is examined and a second shell is started on
    // the same home.
    shell->send(kCtrlD);
    ASSERT_EQ(shell->waitExit(), 0);
  }
  struct stat info;
  ASSERT_EQ(::stat(historyPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto shell = start();
  shell->send(kCtrlR);
  ASSERT_TRUE(shell->expect("(reverse-i-search)`"));
  // Only a search that ignores case finds "Add 11 22"; the newer "Add 5 5" does not match.
  shell->send("aDD 11");
  ASSERT_TRUE(shell->expect("Add 11 22"));
  shell->send(kEnter);
  ASSERT_TRUE(shell->expect("33\n"));
  ASSERT_TRUE(shell->expect(kPrompt));
  // Result numbers start afresh in the new shell although the history is kept, so the found line
  // is result 2 again.
  enter(*shell, "$_:2", "33\n");
}

// The terminal starts with flow control on, under which Ctrl+S would stop all output instead.
TEST_F(InteractiveShell, CtrlSSearchesForwardAfterCtrlR) {
  auto shell = start();
  enter(*shell, "Add 1 100", "101\n");
  enter(*shell, "Add 2 100", "102\n");
  shell->send(kCtrlR);
  ASSERT_TRUE(shell->expect("(reverse-i-search)`"));
  // Back to the older match, then forward again to the newer one, which runs.
  shell->send("100");
  shell->send(kCtrlR);
  shell->send(kCtrlS);
  // The opening parenthesis matters: without it the text would also match the end of
  // "(reverse-i-search)`".
  ASSERT_TRUE(shell->expect("(i-search)`"));
  shell->send(kEnter);
  ASSERT_TRUE(shell->expect("102\n"));
  ASSERT_TRUE(shell->expect(kPrompt));
  // The two typed sums are results 2 and 3, and the line found by the search is 4.
  enter(*shell, "$_:4", "102\n");
}

TEST_F(InteractiveShell, SearchAbortedWithCtrlGKeepsTheTypedLine) {
  auto shell = start();
  enter(*shell, "Add 8 8", "16\n");
  shell->send("Add 1 1");
  shell->send(kCtrlR);
  shell->send("8 8");
  ASSERT_TRUE(shell->expect("Add 8 8"));
  shell->send("\x07");
  shell->send(kEnter);
  // The sum 2 shows that the typed "Add 1 1" ran; accepting the match instead would have printed
  // 16.
  ASSERT_TRUE(shell->expect("2\n"));
  enter(*shell, "$_:3", "2\n");
}

// The keys of the first report. Readline's own Alt+P search, aborted, left one undo list shared
// between the line, the recalled entry edited next and the line saved when browsing began; the
// shell's search freed it, and accepting the line freed it again. (Alt+P now runs the shell's
// search, which frees no undo list either way.)
TEST_F(InteractiveShell, SearchAfterAnAbortedSearchAndAnEditedEntryKeepsTheShellAlive) {
  auto shell = start();
  enter(*shell, "Add 20 3", "23\n");
  shell->send(std::string(kArrowUp) + std::string(kAltP) + std::string(kCtrlG) + "7" +
              std::string(kArrowDown) + std::string(kArrowUp) + std::string(kCtrlR));
  ASSERT_TRUE(shell->expect("(reverse-i-search)`"));
  shell->send(kCtrlG);
  shell->send(kEnter);
  ASSERT_TRUE(shell->expect("7\n"));
  ASSERT_TRUE(shell->expect(kPrompt));
  enter(*shell, "Add 1 1", "2\n");
  shell->send(kCtrlD);
  EXPECT_EQ(shell->waitExit(), 0);
}

// Found by the keystroke fuzzer: readline's own Alt+P search aborted with Ctrl+G, then history
// motion and accepted lines, freed an undo list twice (a plain readline program crashes on the
// same keys). Alt+P runs the shell's own search instead.
TEST_F(InteractiveShell, AbortedAltPSearchThenHistoryMotionKeepsTheShellAlive) {
  { std::ofstream(historyPath()) << "Add 1 2\n\"one\"\nx y\n[1,\n2]\n"; }
  PtySession shell(home.path());
  ASSERT_TRUE(shell.expect("> "));
  const std::string altUnderscore = "\x1b_", ctrlP = "\x10";
  shell.send(altUnderscore + ctrlP + std::string(kAltP) + std::string(kCtrlG) +
             std::string(kArrowUp) + std::string(kEnter));
  ASSERT_TRUE(shell.expect("... "));
  shell.send(ctrlP + std::string(kArrowUp) + std::string(kEnter));
  ASSERT_TRUE(shell.expect("]\n"));
  ASSERT_TRUE(shell.expect("> "));
  shell.send(line("Add 40 2"));
  ASSERT_TRUE(shell.expect("42\n"));
  ASSERT_TRUE(shell.expect("> "));
  shell.send(kCtrlD);
  EXPECT_EQ(shell.waitExit(), 0);
}

// A history file the shell cannot use costs the file, not the shell: one warning line naming
// the file and the reason, then a shell whose history lives in memory.
class UnusableHistory : public InteractiveShell {
 protected:
  void expectWarning(PtySession& shell, const std::string& reason) {
    ASSERT_TRUE(shell.expect("history kept in memory only: " + reason + "\n"));
    ASSERT_TRUE(shell.expect("> "));
  }

  // Up recalls `text`, which runs again and prints `output`.
  void recallAndRun(PtySession& shell, std::string_view text, std::string_view output) {
    shell.send(kArrowUp);
    ASSERT_TRUE(shell.expect(text));
    shell.send(kEnter);
    ASSERT_TRUE(shell.expect(output));
    ASSERT_TRUE(shell.expect("> "));
  }

  // Ctrl+D ends the shell normally, and the warning was given only once.
  void endShell(PtySession& shell) {
    shell.send(kCtrlD);
    EXPECT_EQ(shell.waitExit(), 0);
    EXPECT_EQ(shell.pending().find("history kept"), std::string::npos);
  }

  // Lines typed in this shell are recalled from memory.
  void expectWarnedShell(PtySession& shell, const std::string& reason) {
    expectWarning(shell, reason);
    shell.send(line("Add 20 22"));
    ASSERT_TRUE(shell.expect("42\n"));
    ASSERT_TRUE(shell.expect("> "));
    recallAndRun(shell, "Add 20 22", "42\n");
    endShell(shell);
  }

  // Root may write any file and has a home: the cases that need neither run as other users.
  void requireRoot() {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs root to run the shell as another user";
    }
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  }
};

TEST_F(UnusableHistory, ADirectoryAFifoALinkToNothingOrAMissingHomeDirectory) {
  const std::string path = historyPath();
  struct Case {
    std::string_view kind;
    std::string home;
    std::string reason;
  };
  const Case cases[] = {
      {"directory", home.path(), "open " + path + ": Is a directory"},
      {"fifo", home.path(), "open " + path + ": not a regular file"},
      {"dangling link", home.path(), "open " + path + ": No such file or directory"},
      {"missing home", home / "gone",
       "open " + home.path() + "/gone/.mora_hist" + ": No such file or directory"},
  };
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  for (const Case& c : cases) {
    if (c.kind == "fifo") {
      ASSERT_EQ(::rmdir(path.c_str()) || ::mkfifo(path.c_str(), 0600), 0);
    }
    if (c.kind == "dangling link") {
      ASSERT_EQ(::unlink(path.c_str()) || ::symlink((home / "nowhere").c_str(), path.c_str()), 0);
    }
    PtySession shell(c.home);
    expectWarnedShell(shell, c.reason);
  }
  EXPECT_NE(::access((home / "nowhere").c_str(), F_OK), 0);
}

TEST_F(UnusableHistory, AReadOnlyFileStillGivesItsEntries) {
  requireRoot();
  { std::ofstream(historyPath()) << "Add 2 3\n"; }
  ASSERT_EQ(::chmod(historyPath().c_str(), 0444), 0);
  PtySession shell(home.path(), 65534);
  expectWarning(shell, "open " + historyPath() + ": Permission denied");
  recallAndRun(shell, "Add 2 3", "5\n");
  endShell(shell);
  EXPECT_EQ(historyLines(), std::vector<std::string>{"Add 2 3"});
}

TEST_F(UnusableHistory, NoHomeDirectoryAtAll) {
  requireRoot();
  PtySession shell("", 54321);  // a user without an entry in the password database
  expectWarnedShell(shell, "home directory: no entry for user 54321 in the password database");
}

TEST_F(InteractiveShell, SignalsWhileACommandRunsEndTheShellAfterIt) {
  for (int sig : {SIGINT, SIGTERM}) {
    auto shell = start();
    // Long enough that the signal comes while the loop still runs, however fast it is.
    shell->send(line("$i = 0; while ($i < 1500000) { $i = $i + 1 }; $i"));
    // The end of the echoed line shows that the shell has taken the input, so the signal is not
    // sent while it still edits at the prompt.
    ASSERT_TRUE(shell->expect("$i\n"));
    ::kill(shell->pid(), sig);
    // The final count is printed only if the loop ran to its end in spite of the signal. The shell
    // then exits with status 0 and shows no further prompt.
    ASSERT_TRUE(shell->expect("1.5e+06\n")) << strsignal(sig);
    EXPECT_EQ(shell->waitExit(), 0) << strsignal(sig);
    EXPECT_EQ(shell->pending().find(kPrompt), std::string::npos) << strsignal(sig);
  }
}

// The editor reads keys one by one without echo or signal keys; a shell that left the terminal
// so would leave its user typing blind.
TEST_F(InteractiveShell, HangUpAtThePromptEndsTheShellWithTheTerminalRestored) {
  auto shell = start();
  const auto atStart = shell->modes();
  ASSERT_TRUE(atStart);
  ASSERT_EQ(atStart->c_lflag & ICANON, 0u);  // the editor has the terminal
  ::kill(shell->pid(), SIGHUP);
  EXPECT_EQ(shell->waitExit(), 0);
  const auto after = shell->modes();
  ASSERT_TRUE(after);
  for (tcflag_t flag : {ICANON, ECHO, ISIG}) EXPECT_NE(after->c_lflag & flag, 0u) << flag;
  EXPECT_NE(after->c_iflag & IXON, 0u);
}

// Ctrl+\ (SIGQUIT) would end the shell with a core dump and the terminal left raw: the
// interactive shell ignores it, and the programs it starts get it back.
TEST_F(InteractiveShell, QuitSignalIsIgnoredAtThePromptButNotByPrograms) {
  auto shell = start();
  ::kill(shell->pid(), SIGQUIT);
  enter(*shell, "Add 1 1", "2\n");
  enter(*shell, "sh -c `kill -QUIT $$`; $?", std::to_string(128 + SIGQUIT) + "\n");
}

TEST_F(InteractiveShell, KilledShellKeepsTheLinesReadBefore) {
  auto shell = start();
  enter(*shell, "Add 1 1", "2\n");
  enter(*shell, "Add 2 2", "4\n");
  ::kill(shell->pid(), SIGKILL);
  // SIGKILL cannot be caught, so nothing can be saved on the way out: the lines must have reached
  // the file as they were read.
  ASSERT_EQ(shell->waitExit(), 128 + SIGKILL);
  const auto lines = historyLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Add 1 1");
  EXPECT_EQ(lines.back(), "Add 2 2");
}

TEST_F(InteractiveShell, TwoShellsAppendingAtOnceKeepEveryLine) {
  auto first = start();
  auto second = start();
  std::string firstKeys, secondKeys;
  constexpr int kLines = 60;
  for (int i = 0; i < kLines; ++i) {
    // A quoted string evaluates to itself. Its echo ends in a quotation mark and its result does
    // not, so waiting for "first 59" and a newline matches the result of the last line, not its
    // echo.
    firstKeys += line("\"first " + std::to_string(i) + "\"");
    secondKeys += line("\"second " + std::to_string(i) + "\"");
  }
  first->send(firstKeys);
  second->send(secondKeys);
  // Ctrl+D is a key only once the editor owns the terminal again, at the prompt.
  ASSERT_TRUE(first->expect("first " + std::to_string(kLines - 1) + "\n"));
  ASSERT_TRUE(first->expect(kPrompt));
  ASSERT_TRUE(second->expect("second " + std::to_string(kLines - 1) + "\n"));
  ASSERT_TRUE(second->expect(kPrompt));
  first->send(kCtrlD);
  second->send(kCtrlD);
  ASSERT_EQ(first->waitExit(), 0);
  ASSERT_EQ(second->waitExit(), 0);

  const auto lines = historyLines();
  const std::set<std::string> distinct(lines.begin(), lines.end());
  // With nothing lost the file has 122 lines, 60 and a definition from each shell, of which 121
  // are distinct.
  EXPECT_EQ(distinct.size(), lines.size() - 1);  // the prompt definition, once per shell
  for (int i = 0; i < kLines; ++i) {
    EXPECT_TRUE(distinct.count("\"first " + std::to_string(i) + "\"")) << i;
    EXPECT_TRUE(distinct.count("\"second " + std::to_string(i) + "\"")) << i;
  }
}

}  // namespace
}  // namespace mora
