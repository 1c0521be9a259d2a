// The Windows rules that are pure text or data: path arithmetic, command-line quoting, the
// mode word and file-name patterns. Host-neutral: the Windows build runs this file too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/win32/rules/command_line.h"
#include "platform/win32/rules/glob_rules.h"
#include "platform/win32/rules/mode_word.h"
#include "platform/win32/rules/path_rules.h"
#include "platform/win32/rules/search_path_rules.h"
#include "win32_argument_cases.h"
#include "win32_command_line_model.h"

namespace mora::platform::win32 {
namespace {

TEST(Win32Paths, CleanPathTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "."},
      {".", "."},
      {R"(a/b\c)", R"(a\b\c)"},
      {R"(a\\b)", R"(a\b)"},
      {R"(a\.\b\.)", R"(a\b)"},
      {R"(a\b\..\c)", R"(a\c)"},
      {R"(a\..)", "."},
      {R"(a\..\..)", ".."},
      {R"(..\..\a)", R"(..\..\a)"},
      {R"(..a\b..)", R"(..a\b..)"},
      {R"(a\b\)", R"(a\b)"},
      {R"(\)", R"(\)"},
      {"/", R"(\)"},
      {R"(\..)", R"(\)"},
      {R"(\a\..\..\b)", R"(\b)"},
      // drives: absolute and drive-relative
      {"C:", "C:"},
      {"C:.", "C:"},
      {R"(c:\)", R"(c:\)"},
      {"C:/", R"(C:\)"},
      {R"(C:\..)", R"(C:\)"},
      {R"(C:\a\..\..\b)", R"(C:\b)"},
      {R"(C:a\..\..)", "C:.."},
      {R"(C:..\x)", R"(C:..\x)"},
      {"C:a/b/", R"(C:a\b)"},
      // shares
      {"//server/share", R"(\\server\share)"},
      {R"(\\server\share\)", R"(\\server\share\)"},
      {R"(\\server\share\..\..\a)", R"(\\server\share\a)"},
      {R"(\\server\\\share\a)", R"(\\server\share\a)"},
      {R"(\\server)", R"(\\server)"},
      {R"(\\\a)", R"(\a)"},
      // device paths are cleaned; verbatim ones keep '/', '.' and '..' as names
      {R"(\\.\C:\a\..\b)", R"(\\.\C:\b)"},
      {"//./pipe/name", R"(\\.\pipe\name)"},
      {R"(\\.\UNC\srv\sh\..\x)", R"(\\.\UNC\srv\sh\x)"},
      {R"(//?/C:/a/../b)", R"(\\?\C:\b)"},
      {R"(\\?\C:\a\.\..\b/c\\)", R"(\\?\C:\a\.\..\b/c)"},
      {R"(\\?\C:\)", R"(\\?\C:\)"},
      {R"(\\?\UNC\srv\sh\a\..)", R"(\\?\UNC\srv\sh\a\..)"},
      {R"(\??\C:\a\..)", R"(\??\C:\a\..)"},
      // cleaning never makes a volume the path did not have
      {R"(a\..\C:x)", R"(.\C:x)"},
      {"a/../c:", R"(.\c:)"},
      {R"(\a\..\??\b)", R"(\.\??\b)"},
      {R"(/??/b)", R"(\.\??\b)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cleanPath(c.in), c.out) << c.in;
    EXPECT_EQ(cleanPath(c.out), c.out) << "cleaning again " << c.out;
  }
}

// Random paths over the characters that make volumes: cleaning again changes nothing, and a
// result begins with a drive or two separators only when the path did.
TEST(Win32Paths, CleanIsStableAndKeepsTheVolumeKind) {
  std::mt19937 random(20261215);
  const std::string alphabet = "\\/.?:Ca";
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  auto startsWithDrive = [](const std::string& p) {
    return p.size() >= 2 && (p[0] == 'C' || p[0] == 'a') && p[1] == ':';
  };
  auto startsWithTwoSeparators = [](const std::string& p) {
    return p.size() >= 2 && (p[0] == '/' || p[0] == '\\') && (p[1] == '/' || p[1] == '\\');
  };
  for (int round = 0; round < 20000; ++round) {
    std::string path;
    for (size_t n = below(12); n > 0; --n) path += alphabet[below(alphabet.size())];
    const std::string clean = cleanPath(path);
    ASSERT_EQ(cleanPath(clean), clean) << path;
    ASSERT_EQ(startsWithDrive(clean), startsWithDrive(path)) << path;
    if (startsWithTwoSeparators(clean)) {
      ASSERT_TRUE(startsWithTwoSeparators(path)) << path;
    }
  }
}

TEST(Win32Paths, JoinPathTable) {
  struct Case {
    std::vector<std::string> in;
    const char* out;
  } cases[] = {
      {{"a", "", "b/", "../c"}, R"(a\c)"},
      {{"C:", "x"}, "C:x"},
      {{R"(C:\)", "x"}, R"(C:\x)"},
      {{"C:", "", "..", "x"}, R"(C:..\x)"},
      {{R"(\)", R"(\server)", "share"}, R"(\server\share)"},
      {{R"(\\)", "server", "share"}, R"(\server\share)"},
      {{R"(\\server)", "share", "x"}, R"(\\server\share\x)"},
      {{"a", R"(\b)"}, R"(a\b)"},
      {{"a", R"(\)"}, "a"},
      {{R"(a\..)", "C:x"}, R"(.\C:x)"},
      {{".", "x"}, "x"},
      {{R"(\\?\C:\a)", "..", "b"}, R"(\\?\C:\a\..\b)"},
      {{"", ""}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& e : c.in) shown += "[" + e + "]";
    EXPECT_EQ(joinPath(c.in), c.out) << shown;
  }
}

TEST(Win32Paths, SplitBaseNameAndChild) {
  struct Split {
    const char* in;
    const char* dir;
    const char* file;
  } splits[] = {
      {"file.txt", "", "file.txt"},
      {R"(a\b/c)", R"(a\b/)", "c"},
      {"C:x", "C:", "x"},
      {R"(C:\x)", R"(C:\)", "x"},
      {"C:", "C:", ""},
      {R"(\\server\share)", R"(\\server\share)", ""},
      {R"(\\server\share\x)", R"(\\server\share\)", "x"},
      {R"(\\?\C:\a/b)", R"(\\?\C:\)", "a/b"},
      {R"(dir\)", R"(dir\)", ""},
      {"", "", ""},
  };
  for (const auto& s : splits) {
    PathParts parts = splitPath(s.in);
    EXPECT_EQ(parts.dir, s.dir) << s.in;
    EXPECT_EQ(parts.file, s.file) << s.in;
  }

  struct Base {
    const char* in;
    const char* base;
  } bases[] = {
      {R"(a\b\)", "b"},   {"a/b//", "b"},
      {R"(C:\)", R"(\)"}, {"C:", "."},
      {"C:x", "x"},       {R"(\\server\share)", R"(\)"},
      {"", "."},          {R"(\\server\share\x\)", "x"},
      {R"(\)", R"(\)"},   {R"(\\?\C:\a/b)", "a/b"},
  };
  for (const auto& b : bases) EXPECT_EQ(baseName(b.in), b.base) << b.in;

  EXPECT_EQ(childPath("a", "b"), R"(a\b)");
  EXPECT_EQ(childPath("a/", "b"), "a/b");
  EXPECT_EQ(childPath("C:", "b"), "C:b");
  EXPECT_EQ(childPath("", "b"), "b");
  EXPECT_EQ(childPath(R"(a\..)", "b"), R"(a\..\b)");
}

TEST(Win32Paths, AbsolutePathAgainstACurrentDirectory) {
  struct Case {
    const char* cwd;
    const char* in;
    const char* out;
  } cases[] = {
      {R"(C:\w)", R"(x\..\y\)", R"(C:\w\y)"},  {R"(C:\w)", "", R"(C:\w)"},
      {R"(C:\w)", R"(..\..\..)", R"(C:\)"},    {R"(C:\w)", R"(\a)", R"(C:\a)"},
      {R"(C:\w)", "c:a", R"(C:\w\a)"},         {R"(C:\w)", "D:a", R"(D:\a)"},
      {R"(C:\w)", R"(D:\a\..)", R"(D:\)"},     {R"(C:\w)", R"(\\s\sh\a\.)", R"(\\s\sh\a)"},
      {R"(\\s\sh\w)", R"(\a)", R"(\\s\sh\a)"}, {R"(\\s\sh\w)", R"(..\..\x)", R"(\\s\sh\x)"},
  };
  for (const auto& c : cases) EXPECT_EQ(absolutePathIn(c.cwd, c.in), c.out) << c.cwd << " " << c.in;
}

void expectRoundTrip(const std::string& program, const std::vector<std::string>& args) {
  auto line = commandLine(program, args);
  ASSERT_TRUE(line) << line.error();
  std::vector<std::string> expected{program};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(parseCommandLine(line.value()), expected) << line.value();
}

TEST(Win32CommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"a", R"(b\c)"}, R"(p a b\c)"}, {{""}, R"(p "")"},
      {{"a b"}, R"(p "a b")"},         {{R"(a"b)"}, R"(p "a\"b")"},
      {{R"(a\"b)"}, R"(p "a\\\"b")"},  {{R"(a b\)"}, R"(p "a b\\")"},
      {{R"(a\\ b)"}, R"(p "a\\ b")"},
  };
  for (const auto& c : cases) EXPECT_EQ(commandLine("p", c.args).value(), c.line);
  EXPECT_EQ(commandLine(R"(C:\Program Files\t.exe)", {}).value(), R"("C:\Program Files\t.exe")");
  EXPECT_EQ(commandLine("", {"x"}).value(), R"("" x)");
  auto refused = commandLine(R"(a"b)", {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), R"(a"b: program name holds a quote)");
}

TEST(Win32CommandLine, TrickyArgumentsRoundTrip) {
  const auto tricky = trickyArguments();
  for (const auto& arg : tricky) expectRoundTrip("prog", {arg});
  expectRoundTrip("prog", tricky);
  for (const char* program : {"prog", R"(C:\Program Files\a.exe)", "", R"(a\b\)", R"(dir name\)"})
    expectRoundTrip(program, {"x", ""});
}

TEST(Win32CommandLine, RandomArgumentsRoundTrip) {
  for (const auto& args : randomArgumentLists(20261215, 3000)) {
    expectRoundTrip("prog", args);
    if (HasFailure()) return;  // one counterexample is enough to read
  }
}

TEST(Win32ModeWord, FromAttributesReparseTagAndType) {
  const uint32_t reparse = kAttributeReparsePoint, dir = kAttributeDirectory;
  struct Case {
    uint32_t attributes, tag;
    FileType type;
    uint32_t mode;
  } cases[] = {
      {0, 0, FileType::Disk, 0666},
      {kAttributeReadOnly, 0, FileType::Disk, 0444},
      {dir, 0, FileType::Disk, kModeDir | 0777},
      {dir | kAttributeReadOnly, 0, FileType::Disk, kModeDir | 0555},
      {0, 0, FileType::Char, 0666 | kModeDevice | kModeCharDevice},
      {0, 0, FileType::Pipe, 0666 | kModeNamedPipe},
      {0, kReparseTagSymlink, FileType::Disk, 0666},  // a tag without the attribute is ignored
      {reparse, kReparseTagSymlink, FileType::Disk, 0666 | kModeSymlink},
      {reparse | dir, kReparseTagSymlink, FileType::Disk, 0666 | kModeSymlink},
      {reparse | dir | kAttributeReadOnly, kReparseTagSymlink, FileType::Disk, 0444 | kModeSymlink},
      {reparse | dir, kReparseTagMountPoint, FileType::Disk, 0666 | kModeIrregular},
      {reparse, kReparseTagAfUnix, FileType::Disk, 0666 | kModeSocket},
      {reparse, kReparseTagDedup, FileType::Disk, 0666},
      {reparse | dir, 0x9000001A, FileType::Disk, kModeDir | 0777 | kModeIrregular},
      {reparse, 0, FileType::Disk, 0666 | kModeIrregular},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(modeWord(c.attributes, c.tag, c.type), c.mode)
        << std::hex << c.attributes << " " << c.tag << " " << static_cast<uint32_t>(c.type);
  }
  EXPECT_EQ(modeWord(dir, 0, FileType::Disk), 020000000777u);
}

TEST(Win32SearchPath, DirectoriesTable) {
  using Dirs = std::vector<std::string>;
  struct Case {
    const char* path;
    Dirs dirs;
  } cases[] = {
      {"", {}},
      {R"(C:\Windows\system32;C:\Windows)", {R"(C:\Windows\system32)", R"(C:\Windows)"}},
      {R"(;C:\a;;C:\b;)", {R"(C:\a)", R"(C:\b)"}},  // empty entries are no directory
      {R"("C:\odd;name";D:\)", {R"(C:\odd;name)", R"(D:\)"}},
      {R"(C:\Program" "Files\x)", {R"(C:\Program Files\x)"}},
      {R"("";C:\a)", {R"(C:\a)"}},
      {R"("C:\unclosed;D:\)", {R"(C:\unclosed;D:\)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(searchPathDirectories(c.path), c.dirs) << c.path;
}

TEST(Win32Glob, MatchPatternTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "abc", true},           {"*", "", true},
      {"*", ".hidden", true},       {"*", R"(a\b)", false},
      {"*", "a/b", false},          {R"(a*\b)", R"(abc\b)", true},
      {R"(a*\b)", "abc/b", true},   {"a*/b", R"(abc\b)", true},
      {R"(a\\b)", R"(a\b)", false}, {"?", "\xc3\xa9", true},  // one character, two bytes
      {"?", R"(\)", false},         {"?", "/", false},
      {"[abc]", "b", true},         {"[a-c]x", "cx", true},
      {"[a-c]", "d", false},        {"[^a-c]", "d", true},
      {R"([\])", R"(\)", true},  // no escape: '\' is a member
      {R"([\]])", R"(\])", true},   {R"(\*)", R"(\abc)", true},
      {R"(\*)", "*", false},        {R"(ab\)", "ab/", true},
      {"*.TXT", "a.txt", false},    {"*.txt", "notes.txt", true},
  };
  for (const auto& c : cases) {
    auto result = matchPattern(c.pattern, c.name);
    ASSERT_TRUE(result) << c.pattern;
    EXPECT_EQ(result.value(), c.match) << c.pattern << " ~ " << c.name;
  }
  for (const char* bad : {"[a", "[]", "[^]", "[a-]", "[-a]", R"([\)", "x*[z"}) {
    auto result = matchPattern(bad, "a");
    ASSERT_FALSE(result) << bad;
    EXPECT_EQ(result.error(), "syntax error in pattern");
  }
}

}  // namespace
}  // namespace mora::platform::win32
