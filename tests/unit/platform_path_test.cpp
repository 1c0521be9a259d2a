#include "platform/path.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/env.h"
#include "platform/terminal.h"
#include "platform_temp_dir.h"

namespace mora::platform {
namespace {

// Paths are reduced without asking the file system. A ".." removes the element before it, so
// "a/b/c/../../d" loses c and then b and becomes "a/d"; with nothing left to remove, it stays in a
// relative path and vanishes at the root.
TEST(PlatformPath, CleanPathFollowsTextRules) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"//", "/"},
      {"a//b", "a/b"},
      {"a/./b/.", "a/b"},
      {"a/b/../c", "a/c"},
      {"a/..", "."},
      {"a/../..", ".."},
      {"../../a", "../../a"},
      {"../a/../b", "../b"},
      {"/..", "/"},
      {"/../a/..", "/"},
      {"/a/b/../../..", "/"},
      {"abc/", "abc"},
      {"./a", "a"},
      {"a/b/c/../../d", "a/d"},
      {"..a/b..", "..a/b.."},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanPath(c.in), c.out) << c.in;
}

TEST(PlatformPath, JoinSplitAndBaseName) {
  EXPECT_EQ(joinPath({"a", "", "b/", "../c"}), "a/c");
  EXPECT_EQ(joinPath({"/", "usr"}), "/usr");
  EXPECT_EQ(joinPath({"", ""}), "");
  EXPECT_EQ(joinPath({}), "");

  struct Split {
    const char* in;
    const char* dir;
    const char* file;
  } splits[] = {
      {"file.txt", "", "file.txt"}, {"a/b/c", "a/b/", "c"}, {"/abs", "/", "abs"},
      {"dir/", "dir/", ""},         {"", "", ""},
  };
  for (const auto& s : splits) {
    PathParts parts = splitPath(s.in);
    EXPECT_EQ(parts.dir, s.dir) << s.in;
    EXPECT_EQ(parts.file, s.file) << s.in;
  }

  EXPECT_EQ(baseName("a/b/"), "b");
  EXPECT_EQ(baseName("///"), "/");
  EXPECT_EQ(baseName(""), ".");
  EXPECT_EQ(childPath("a/", "b"), "a/b");
  EXPECT_EQ(childPath("a/..", "b"), "a/../b");
}

// Changes the current directory for one test and goes back afterwards.
class CwdScope {
 public:
  CwdScope() : old_(currentDirectory().value()) {}
  ~CwdScope() { EXPECT_TRUE(changeDirectory(old_).ok()); }

 private:
  std::string old_;
};

TEST(PlatformPath, AbsolutePathAndDirectoryChanges) {
  TempDir dir;
  CwdScope back;
  ASSERT_TRUE(changeDirectory(dir.path()).ok());
  EXPECT_EQ(currentDirectory().value(), dir.path());
  EXPECT_EQ(absolutePath("x/../y/").value(), dir / "y");
  EXPECT_EQ(absolutePath("/a/./b").value(), "/a/b");
  EXPECT_EQ(absolutePath("").value(), dir.path());

  auto err = changeDirectory(dir / "nosuch");
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error(), "chdir " + (dir / "nosuch") + ": No such file or directory");
  EXPECT_EQ(currentDirectory().value(), dir.path());
}

// Sets or clears one variable for one test and restores it afterwards.
class EnvScope {
 public:
  explicit EnvScope(std::string name) : name_(std::move(name)), old_(getEnv(name_)) {}
  ~EnvScope() {
    if (old_) EXPECT_TRUE(setEnv(name_, *old_).ok());
    else ::unsetenv(name_.c_str());
  }

 private:
  // name_ must stay declared before old_: members are initialised in this order, and getEnv reads
  // name_.
  std::string name_;
  std::optional<std::string> old_;
};

TEST(PlatformEnv, VariablesAreSetReadAndRefused) {
  EnvScope scope("MORA_PLATFORM_TEST");
  ::unsetenv("MORA_PLATFORM_TEST");
  EXPECT_EQ(getEnv("MORA_PLATFORM_TEST"), std::nullopt);
  ASSERT_TRUE(setEnv("MORA_PLATFORM_TEST", "1").ok());
  EXPECT_EQ(getEnv("MORA_PLATFORM_TEST"), "1");
  ASSERT_TRUE(setEnv("MORA_PLATFORM_TEST", "").ok());
  EXPECT_EQ(getEnv("MORA_PLATFORM_TEST"), "");

  for (const char* bad : {"A=B", ""}) {
    auto err = setEnv(bad, "x");
    ASSERT_FALSE(err.ok()) << bad;
    EXPECT_EQ(err.error(), std::string("setenv ") + bad + ": Invalid argument");
  }
}

TEST(PlatformEnv, HomeIsHomeVariableElsePasswordEntry) {
  EnvScope scope("HOME");
  ASSERT_TRUE(setEnv("HOME", "/somewhere/else").ok());
  EXPECT_EQ(homeDirectory().value(), "/somewhere/else");

  ASSERT_TRUE(setEnv("HOME", "").ok());
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(homeDirectory().value(), entry->pw_dir);
}

TEST(PlatformTerminal, RedirectedOutputIsNoTerminal) {
  int saved = ::dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  int null = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  ASSERT_EQ(::dup2(null, STDOUT_FILENO), STDOUT_FILENO);
  bool terminal = stdoutIsTerminal();
  // Standard output comes back before the result is checked, so a failure message is not lost in
  // /dev/null.
  ASSERT_EQ(::dup2(saved, STDOUT_FILENO), STDOUT_FILENO);
  ::close(null);
  ::close(saved);
  EXPECT_FALSE(terminal);
}

}  // namespace
}  // namespace mora::platform
