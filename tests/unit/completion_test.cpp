// What a word at the prompt completes to, apart from the line editor: the kind of word by its
// place in the line, the names of each kind, and the search path's programs kept until the
// path or a directory on it changes.
#include "cmd/completion.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "core/runtime/interpreter/state.h"
#include "platform_temp_dir.h"

namespace mora {
namespace {

TEST(CompletionWord, KindFollowsThePlaceInTheLine) {
  struct Case {
    std::string_view line;
    size_t start;
    WordKind kind;
  } cases[] = {
      {"Get-Lo", 0, WordKind::Command},           {"  Get-Lo", 2, WordKind::Command},
      {"ls | So", 5, WordKind::Command},          {"echo 1; ec", 8, WordKind::Command},
      {"foreach $l { ec", 13, WordKind::Command}, {"echo (Get-Le", 6, WordKind::Command},
      {"[Get-Le", 1, WordKind::Command},          {"$x = Get-Le", 5, WordKind::Command},
      {"[1, Get-Le", 4, WordKind::Command},       {"$t = try Get-Le", 9, WordKind::Command},
      {"return Get-Le", 7, WordKind::Command},    {"if Is-L", 3, WordKind::Command},
      {"} elif Is-L", 7, WordKind::Command},      {"while Is-L", 6, WordKind::Command},
      {"foreach Ran", 8, WordKind::Command},      {"echo retry", 5, WordKind::FileName},
      {"echo na", 5, WordKind::FileName},         {"./scr", 0, WordKind::FileName},
      {"echo $na", 5, WordKind::Variable},        {"$env:PA", 0, WordKind::Variable},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyWord(c.line, c.start), c.kind) << c.line;
}

class CompletionNames : public ::testing::Test {
 protected:
  void SetUp() override { st = NewState(); }

  void run(std::u32string_view source) { ASSERT_FALSE(st->Execute(source).error); }

  std::vector<std::string> complete(WordKind kind, std::string_view word) {
    return completer->candidates(kind, word);
  }

  std::unique_ptr<State> st;
  std::unique_ptr<Completer> completer;
};

using Names = std::vector<std::string>;

TEST_F(CompletionNames, CommandsAreBuiltInsAliasesDefinitionsRunTimeAliasesAndPrograms) {
  platform::TempDir bin;
  std::ofstream(bin / "zzdefined-program") << "#!/bin/sh\n";
  ASSERT_EQ(::chmod((bin / "zzdefined-program").c_str(), 0755), 0);
  const std::string savedPath = std::getenv("PATH");
  ASSERT_EQ(::setenv("PATH", bin.path().c_str(), 1), 0);
  completer = std::make_unique<Completer>(*st);
  run(U"def zzdefined-one { 1 }; alias zzdefined-alias Get-Length");
  EXPECT_EQ(complete(WordKind::Command, "Get-Locat"), Names{"Get-Location"});
  EXPECT_EQ(complete(WordKind::Command, "Get-Hel"), Names{"Get-Help"});
  EXPECT_EQ(complete(WordKind::Command, "hel"), Names{"help"});  // a built-in alias
  EXPECT_EQ(complete(WordKind::Command, "zzdefined-"),
            (Names{"zzdefined-alias", "zzdefined-one", "zzdefined-program"}));
  EXPECT_EQ(complete(WordKind::FileName, "Get-Locat"), Names{});
  ASSERT_EQ(::setenv("PATH", savedPath.c_str(), 1), 0);
}

TEST_F(CompletionNames, VariablesAreGlobalsAndEnvironmentNames) {
  completer = std::make_unique<Completer>(*st);
  run(U"$zzvar-one = 1; $zzvar-two = 2");
  ASSERT_EQ(::setenv("ZZ_COMPLETION_UNIT", "x", 1), 0);
  EXPECT_EQ(complete(WordKind::Variable, "$zzvar"), (Names{"$zzvar-one", "$zzvar-two"}));
  EXPECT_EQ(complete(WordKind::Variable, "$env:ZZ_COMPLETION_U"), Names{"$env:ZZ_COMPLETION_UNIT"});
  ASSERT_EQ(::unsetenv("ZZ_COMPLETION_UNIT"), 0);
}

class SearchPath : public ::testing::Test {
 protected:
  void makeFile(const std::string& name, mode_t mode) {
    std::ofstream(bin / name) << "#!/bin/sh\n";
    ASSERT_EQ(::chmod((bin / name).c_str(), mode), 0);
  }

  // Puts the directory's modification time back, as if nothing had changed in it.
  void setStamp(const timespec& stamp) {
    const timespec times[2] = {stamp, stamp};
    ASSERT_EQ(::utimensat(AT_FDCWD, bin.path().c_str(), times, 0), 0);
  }

  timespec stamp() {
    struct stat st;
    EXPECT_EQ(::stat(bin.path().c_str(), &st), 0);
    return st.st_mtim;
  }

  platform::TempDir bin;
  ProgramNames programs;
};

TEST_F(SearchPath, OnlyExecutableFilesAreProgramsWithoutRepeats) {
  makeFile("tool-b", 0755);
  makeFile("tool-a", 0700);
  makeFile("notes.txt", 0644);
  ASSERT_TRUE(platform::makeDirectory(bin / "subdir", 0755).ok());
  const std::string path = bin.path() + ":" + bin.path() + ":/nonexistent-dir";
  EXPECT_EQ(programs.on(path), (Names{"tool-a", "tool-b"}));
}

TEST_F(SearchPath, ScannedAgainOnlyWhenThePathOrADirectoryChanges) {
  makeFile("tool-a", 0755);
  EXPECT_EQ(programs.on(bin.path()), Names{"tool-a"});
  const timespec before = stamp();
  makeFile("tool-b", 0755);
  setStamp(before);
  EXPECT_EQ(programs.on(bin.path()), Names{"tool-a"});  // kept: nothing seems to have changed
  const std::string otherText = bin.path() + "/";       // the same directory, as another PATH
  EXPECT_EQ(programs.on(otherText), (Names{"tool-a", "tool-b"}));
  makeFile("tool-c", 0755);
  setStamp({before.tv_sec + 5, 0});
  EXPECT_EQ(programs.on(otherText), (Names{"tool-a", "tool-b", "tool-c"}));
}

}  // namespace
}  // namespace mora
