#include "platform/glob.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_temp_dir.h"

namespace mora::platform {
namespace {

using Names = std::vector<std::string>;

// A star or question mark does not match a slash, and the pattern has to cover the whole name. In
// "a*b*c" against "aXbYbZc" the first star can take X and the second YbZ.
TEST(PlatformGlob, MatchPatternTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "abc", true},
      {"*", ".hidden", true},
      {"*", "", true},
      {"*", "a/b", false},
      {"a*/b", "abc/b", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b", "aXbY", false},
      {"?", "a", true},
      {"?", "\xc3\xa9", true},  // one character, two bytes
      {"?", "/", false},
      {"??", "a", false},
      {"[abc]", "b", true},
      {"[a-c]x", "cx", true},
      {"[a-c]", "d", false},
      {"[^a-c]", "d", true},
      {"[^a-c]", "a", false},
      {"[\\]]", "]", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"*.txt", "notes.txt", true},
      {"*.txt", "notes.txt.bak", false},
      {"Abc", "abc", false},
  };
  for (const auto& c : cases) {
    auto result = matchPattern(c.pattern, c.name);
    ASSERT_TRUE(result) << c.pattern;
    EXPECT_EQ(result.value(), c.match) << c.pattern << " ~ " << c.name;
  }
}

TEST(PlatformGlob, MalformedPatternsAreRefused) {
  // A broken pattern is an error, not a mismatch, even when the name is already ruled out: "x*[z"
  // fails for "a" although x differs from a at once.
  for (const char* bad : {"[a", "[]", "[^]", "[a-]", "[-a]", "ab\\", "[a\\", "x*[z"}) {
    auto result = matchPattern(bad, "a");
    ASSERT_FALSE(result) << bad;
    EXPECT_EQ(result.error(), "syntax error in pattern");
    auto expanded = expandGlob(bad);
    ASSERT_FALSE(expanded) << bad;
    EXPECT_EQ(expanded.error(), "syntax error in pattern");
  }
}

class PlatformGlobTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(makeDirectory(dir / "sub", 0755).ok());
    ASSERT_TRUE(makeDirectory(dir / "other", 0755).ok());
    for (const char* name : {"b", "a2", "a1", ".hidden", "sub/x1", "sub/y", "other/x2"})
      ASSERT_TRUE(writeFile(dir / name, "", 0644, false).ok());
  }

  Names glob(const std::string& pattern) {
    auto result = expandGlob(pattern);
    EXPECT_TRUE(result) << result.error();
    return result ? result.value() : Names{};
  }
  Names under(Names names) {
    for (auto& n : names) n = dir / n;
    return names;
  }

  TempDir dir;
};

TEST_F(PlatformGlobTree, ExpandsElementByElementInSortedOrder) {
  // Names with a leading dot are matched by the star, unlike in a shell by default, and sort first
  // because '.' is below the letters.
  EXPECT_EQ(glob(dir / "*"), under({".hidden", "a1", "a2", "b", "other", "sub"}));
  EXPECT_EQ(glob(dir / "a?"), under({"a1", "a2"}));
  EXPECT_EQ(glob(dir / "[^a]*"), under({".hidden", "b", "other", "sub"}));
  EXPECT_EQ(glob(dir / "*/x*"), under({"other/x2", "sub/x1"}));
  EXPECT_EQ(glob(dir / "sub/*"), under({"sub/x1", "sub/y"}));
  // Doubled slashes and the dot element do not show up in the results.
  EXPECT_EQ(glob(dir.path() + "//./sub/[xy]*"), under({"sub/x1", "sub/y"}));
  EXPECT_EQ(glob(dir / "z*"), Names{});
  EXPECT_EQ(glob(dir / "nosuch/*"), Names{});
  EXPECT_EQ(glob(dir / "b/*"), Names{});  // a file is no directory to look into
}

TEST_F(PlatformGlobTree, PatternWithoutWildcardsNamesItselfIfPresent) {
  std::string raw = dir.path() + "//a1";
  EXPECT_EQ(glob(raw), Names{raw});
  EXPECT_EQ(glob(dir / "nosuch"), Names{});
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
  // The link counts as present although its target is missing.
  EXPECT_EQ(glob(dir / "dangling"), under({"dangling"}));
}

TEST_F(PlatformGlobTree, UnreadableDirectoriesAreSkipped) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  ASSERT_EQ(::chmod((dir / "sub").c_str(), 0), 0);
  Names found = glob(dir / "*/x*");
  // Permissions go back before the comparison, so a mismatch cannot leave a directory that resists
  // cleaning up.
  ASSERT_EQ(::chmod((dir / "sub").c_str(), 0755), 0);
  EXPECT_EQ(found, under({"other/x2"}));
}

}  // namespace
}  // namespace mora::platform
