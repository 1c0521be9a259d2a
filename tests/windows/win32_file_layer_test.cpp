// The Windows file layer against the system itself: mode words from real attributes, times
// before 1970, listings in UTF-8 byte order, removal of read-only entries and of trees whose
// directories are swapped at the worst moment, copies onto the same file, paths longer than
// MAX_PATH, and the programs of a directory by PATHEXT. Links and junctions need rights or
// file systems that not every Windows (nor wine) gives; those tests skip where they cannot
// make one.

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/copy_tree.h"
#include "platform/fs.h"
#include "platform/glob.h"
#include "platform/programs.h"
#include "platform/remove_tree.h"
#include "platform/win32/wide.h"
#include "remove_tree_hook.h"

namespace mora::platform {
namespace {

using win32::toWide;

// A fresh directory below the system's temporary directory, removed afterwards.
class WindowsTempDir {
 public:
  WindowsTempDir() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
    const std::string base = win32::fromWide({temp, n});
    for (unsigned i = ::GetTickCount();; ++i) {
      path_ = base + "mora_win32_" + std::to_string(i);
      if (::CreateDirectoryW(toWide(path_).c_str(), nullptr)) return;
      if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        ADD_FAILURE() << "cannot make a temporary directory";
        return;
      }
    }
  }
  ~WindowsTempDir() {
    if (auto status = removePath(path_, true); !status.ok()) ADD_FAILURE() << status.error();
  }
  WindowsTempDir(const WindowsTempDir&) = delete;
  WindowsTempDir& operator=(const WindowsTempDir&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

void write(const std::string& path, const std::string& text, unsigned perm = 0644) {
  auto err = writeFile(path, text, perm, false);
  ASSERT_TRUE(err.ok()) << err.error();
}

bool exists(const std::string& path) {
  return ::GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

uint32_t modeOf(const std::string& path) {
  auto info = fileInfo(path, false);
  EXPECT_TRUE(info) << info.error();
  return info ? info.value().mode : 0;
}

TEST(Win32FileLayer, ModeWordsComeFromTheAttributes) {
  WindowsTempDir dir;
  write(dir / "writable", "w");
  write(dir / "readonly", "r", 0444);
  ASSERT_TRUE(makeDirectory(dir / "sub", 0555).ok());  // the bits do nothing for a directory
  EXPECT_EQ(modeOf(dir / "writable"), 0666u);
  EXPECT_EQ(modeOf(dir / "readonly"), 0444u);
  EXPECT_EQ(modeOf(dir / "sub"), kModeDir | 0777);
  auto nul = fileInfo("NUL", true);
  ASSERT_TRUE(nul) << nul.error();
  EXPECT_EQ(nul.value().mode, kModeDevice | kModeCharDevice | 0666);

  // The listing derives the same words from what it finds, and reports 0 for a directory.
  auto listed = listDirectory(dir / "");
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed.value().size(), 3u);
  EXPECT_EQ(listed.value()[0].name, "readonly");
  EXPECT_EQ(listed.value()[0].mode, 0444u);
  EXPECT_EQ(listed.value()[1].name, "sub");
  EXPECT_EQ(listed.value()[1].mode, kModeDir | 0777);
  EXPECT_TRUE(listed.value()[1].isDir);
  EXPECT_EQ(listed.value()[1].size, 0);
  EXPECT_EQ(listed.value()[2].mode, 0666u);
  EXPECT_EQ(listed.value()[2].size, 1);
}

TEST(Win32FileLayer, ReadOnlyDirectoryLosesTheWriteBits) {
  WindowsTempDir dir;
  ASSERT_TRUE(makeDirectory(dir / "sub", 0755).ok());
  ASSERT_TRUE(::SetFileAttributesW(toWide(dir / "sub").c_str(), FILE_ATTRIBUTE_READONLY));
  if (!(::GetFileAttributesW(toWide(dir / "sub").c_str()) & FILE_ATTRIBUTE_READONLY))
    GTEST_SKIP() << "this file system keeps no read-only attribute for directories";
  EXPECT_EQ(modeOf(dir / "sub"), kModeDir | 0555);
  EXPECT_EQ(listDirectory(dir / "").value()[0].mode, kModeDir | 0555);
  EXPECT_TRUE(removePath(dir / "sub", false).ok());
}

void setModified(const std::string& path, int64_t unixTicks) {
  const uint64_t ticks = static_cast<uint64_t>(unixTicks + 116'444'736'000'000'000);
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE file = ::CreateFileW(toWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time));
  ::CloseHandle(file);
}

TEST(Win32FileLayer, TimesAreWholeUnixSecondsRoundedDown) {
  WindowsTempDir dir;
  write(dir / "f", "");
  const struct {
    int64_t ticks;  // 100 ns since 1970
    int64_t seconds;
  } cases[] = {{0, 0},
               {15'000'000, 1},
               {-5'000'000, -1},
               {-10'000'000, -1},
               {-315'619'200LL * 10'000'000, -315'619'200},  // 1960-01-01
               {1'700'000'000LL * 10'000'000 + 9'999'999, 1'700'000'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    setModified(dir / "f", c.ticks);
    auto info = fileInfo(dir / "f", true);
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info.value().mtime, c.seconds);
    EXPECT_EQ(modificationStamp(dir / "f"), c.ticks * 100);
  }
}

TEST(Win32FileLayer, ListingsAreInUtf8ByteOrder) {
  WindowsTempDir dir;
  // UTF-16 puts the emoji's surrogates before U+FF5E; UTF-8 puts it after.
  const std::vector<std::string> names = {"B", "a", "\xc3\xa9", "\xef\xbd\x9e", "\xf0\x9f\x98\x80"};
  for (auto it = names.rbegin(); it != names.rend(); ++it) write(dir / *it, "");
  auto listed = listNames(dir / "");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(listed.value(), names);
  auto globbed = expandGlob(dir / "*");
  ASSERT_TRUE(globbed) << globbed.error();
  ASSERT_EQ(globbed.value().size(), names.size());
  EXPECT_EQ(globbed.value().back(), dir / names.back());
}

TEST(Win32FileLayer, GlobKeepsTheRootOfAVolume) {
  WindowsTempDir dir;
  const std::string temp = dir / "";  // "C:\Users\...\Temp\mora_win32_N\"
  ASSERT_EQ(temp.substr(1, 2), ":\\");
  const std::string first = temp.substr(0, temp.find('\\', 3));  // "C:\Users"
  for (const std::string& root : {temp.substr(0, 2) + "/", temp.substr(0, 3)}) {
    SCOPED_TRACE(root);
    auto matches = expandGlob(root + "*");
    ASSERT_TRUE(matches) << matches.error();
    EXPECT_NE(std::find(matches.value().begin(), matches.value().end(), first),
              matches.value().end());
  }
}

TEST(Win32FileLayer, ReadOnlyEntriesAreRemovedInsideATreeAndAlone) {
  WindowsTempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "tree\\ro-dir\\deeper", 0755).ok());
  write(dir / "tree\\ro-dir\\deeper\\f", "x", 0444);
  ASSERT_TRUE(::SetFileAttributesW(toWide(dir / "tree\\ro-dir").c_str(), FILE_ATTRIBUTE_READONLY));
  write(dir / "alone", "x", 0444);
  EXPECT_TRUE(removePath(dir / "alone", false).ok());
  EXPECT_FALSE(exists(dir / "alone"));
  EXPECT_TRUE(removeTree(dir / "tree").ok());
  EXPECT_FALSE(exists(dir / "tree"));
}

TEST(Win32FileLayer, DirectorySwappedBeforeItIsOpenedIsRemovedAsWhatIsThere) {
  WindowsTempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "tree\\sub", 0755).ok());
  write(dir / "tree\\sub\\keep", "precious");
  const std::string swapped = dir / "tree\\sub";
  int swaps = 0;
  HookScope hook([&](const std::string& path) {
    if (path != swapped) return;
    ++swaps;
    ASSERT_TRUE(::MoveFileW(toWide(swapped).c_str(), toWide(dir / "moved").c_str()));
    write(swapped, "in its place");
  });
  EXPECT_TRUE(removeTree(dir / "tree").ok());
  EXPECT_EQ(swaps, 1);
  EXPECT_FALSE(exists(dir / "tree"));
  EXPECT_EQ(readFile(dir / "moved\\keep").value(), "precious");
}

// A junction to `target` at `path`, made with the reparse data the system documents; false
// where the file system cannot hold one.
bool makeJunction(const std::string& path, const std::string& target) {
  if (!::CreateDirectoryW(toWide(path).c_str(), nullptr)) return false;
  HANDLE dir = ::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + toWide(target);
  const std::wstring print = toWide(target);
  const size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  std::vector<char> data(16 + names);
  auto put16 = [&](size_t at, size_t value) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(data.data() + at, &v, 2);
  };
  const uint32_t tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(data.data(), &tag, 4);
  put16(4, 8 + names);                                   // data length
  put16(8, 0);                                           // substitute name offset
  put16(10, substitute.size() * sizeof(wchar_t));        // and length
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));  // print name offset
  put16(14, print.size() * sizeof(wchar_t));             // and length
  std::memcpy(data.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(data.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
              (print.size() + 1) * sizeof(wchar_t));
  DWORD returned = 0;
  const BOOL made =
      ::DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, data.data(), static_cast<DWORD>(data.size()),
                        nullptr, 0, &returned, nullptr);
  ::CloseHandle(dir);
  if (!made) ::RemoveDirectoryW(toWide(path).c_str());
  return made;
}

TEST(Win32FileLayer, JunctionInsideATreeIsRemovedAsItself) {
  WindowsTempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "outside", 0755).ok());
  write(dir / "outside\\keep", "precious");
  ASSERT_TRUE(makeDirectories(dir / "tree", 0755).ok());
  if (!makeJunction(dir / "tree\\junction", dir / "outside"))
    GTEST_SKIP() << "this file system holds no junctions";
  EXPECT_TRUE(modeOf(dir / "tree\\junction") & kModeIrregular);
  EXPECT_FALSE(fileInfo(dir / "tree\\junction", false).value().isDir);
  EXPECT_TRUE(fileInfo(dir / "tree\\junction", true).value().isDir);
  // A copy skips it rather than copying what it leads to.
  EXPECT_TRUE(copyTree(dir / "tree", dir / "copy").ok());
  EXPECT_FALSE(exists(dir / "copy\\junction"));
  EXPECT_TRUE(removeTree(dir / "tree").ok());
  EXPECT_FALSE(exists(dir / "tree"));
  EXPECT_EQ(readFile(dir / "outside\\keep").value(), "precious");
}

TEST(Win32FileLayer, SymbolicLinksAreCopiedAsLinks) {
  WindowsTempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "tree", 0755).ok());
  write(dir / "tree\\target", "t");
  ::CreateSymbolicLinkW(toWide(dir / "tree\\link").c_str(), L"target",
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  if (!exists(dir / "tree\\link")) GTEST_SKIP() << "no right to make symbolic links";
  EXPECT_TRUE(modeOf(dir / "tree\\link") & kModeSymlink);
  ASSERT_TRUE(copyTree(dir / "tree", dir / "copy").ok());
  EXPECT_TRUE(modeOf(dir / "copy\\link") & kModeSymlink);
  write(dir / "copy\\target", "changed");
  EXPECT_EQ(readFile(dir / "copy\\link").value(), "changed");  // relative, as made
}

TEST(Win32FileLayer, CopyOntoTheSameFileOrIntoItselfIsRefused) {
  WindowsTempDir dir;
  ASSERT_TRUE(makeDirectories(dir / "d\\inner", 0755).ok());
  write(dir / "d\\f", "data");
  ASSERT_TRUE(
      ::CreateHardLinkW(toWide(dir / "hard").c_str(), toWide(dir / "d\\f").c_str(), nullptr));
  auto err = copyTree(dir / "d\\f", dir / "hard");
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error(), "copy " + (dir / "d\\f") + " " + (dir / "hard") +
                             ": source and target are the same file");
  EXPECT_EQ(readFile(dir / "d\\f").value(), "data");
  // The target's ancestors are compared by identity, whatever the spelling.
  err = copyTree(dir / "d", dir / "D/inner/../x");
  ASSERT_FALSE(err.ok());
  EXPECT_NE(err.error().find("target is inside the source"), std::string::npos) << err.error();
  EXPECT_FALSE(exists(dir / "d\\x"));
}

TEST(Win32FileLayer, PathsLongerThanMaxPathWork) {
  WindowsTempDir dir;
  std::string deep = dir / "";
  while (deep.size() < 2 * MAX_PATH) deep += std::string(60, 'd') + "\\";
  ASSERT_TRUE(makeDirectories(deep + "last", 0755).ok());
  write(deep + "last\\f.txt", "deep");
  EXPECT_EQ(readFile(deep + "last\\f.txt").value(), "deep");
  auto names = listNames(deep + "last");
  ASSERT_TRUE(names) << names.error();
  EXPECT_EQ(names.value(), std::vector<std::string>{"f.txt"});
  EXPECT_TRUE(copyTree(deep + "last", deep + "copy").ok());
  EXPECT_TRUE(renamePath(deep + "copy\\f.txt", deep + "copy\\g.txt").ok());
  EXPECT_EQ(readFile(deep + "copy\\g.txt").value(), "deep");
  EXPECT_TRUE(removeTree(dir / std::string(60, 'd')).ok());
}

TEST(Win32FileLayer, ProgramsAreTheFilesWithAnExtensionOfPathext) {
  WindowsTempDir dir;
  for (const char* name : {"tool.exe", "tool.cmd", "script.BAT", "notes.txt", "lib.dll"})
    write(dir / name, "");
  ASSERT_TRUE(makeDirectory(dir / "folder.exe", 0755).ok());
  const char* old = std::getenv("PATHEXT");
  const std::string saved = old ? old : "";
  ASSERT_EQ(::_putenv_s("PATHEXT", ".EXE;.BAT;.CMD"), 0);
  auto programs = programNames(dir / "");
  ASSERT_TRUE(programs) << programs.error();
  EXPECT_EQ(programs.value(), (std::vector<std::string>{"script", "tool"}));
  ASSERT_EQ(::_putenv_s("PATHEXT", ".TXT"), 0);
  EXPECT_EQ(programNames(dir / "").value(), std::vector<std::string>{"notes"});
  ASSERT_EQ(::_putenv_s("PATHEXT", saved.c_str()), 0);
}

}  // namespace
}  // namespace mora::platform
