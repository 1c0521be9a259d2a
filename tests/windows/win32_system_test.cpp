// The shell's Windows rules checked against the system's own calls, under wine: the command-line
// quoting against CommandLineToArgvW, the mode word against what the file calls report, and
// the path arithmetic against GetFullPathNameW. Built into the Windows unit tests only.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/win32/rules/command_line.h"
#include "platform/win32/rules/mode_word.h"
#include "platform/win32/rules/path_rules.h"
#include "platform/win32/wide.h"
#include "win32_argument_cases.h"

namespace {

using mora::platform::win32::fromWide;
using mora::platform::win32::toWide;

// Closes the file however the test leaves.
struct OwnedHandle {
  HANDLE handle;
  ~OwnedHandle() {
    if (handle != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(handle));
    }
  }
};

namespace win32 = mora::platform::win32;

// The rules define the Windows constants themselves, to need no system header.
static_assert(win32::kAttributeReadOnly == FILE_ATTRIBUTE_READONLY);
static_assert(win32::kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(win32::kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);
static_assert(win32::kReparseTagMountPoint == IO_REPARSE_TAG_MOUNT_POINT);
static_assert(win32::kReparseTagSymlink == IO_REPARSE_TAG_SYMLINK);
static_assert(win32::kReparseTagDedup == IO_REPARSE_TAG_DEDUP);
static_assert(IsReparseTagNameSurrogate(win32::kReparseTagNameSurrogate));
static_assert(static_cast<DWORD>(win32::FileType::Disk) == FILE_TYPE_DISK);
static_assert(static_cast<DWORD>(win32::FileType::Char) == FILE_TYPE_CHAR);
static_assert(static_cast<DWORD>(win32::FileType::Pipe) == FILE_TYPE_PIPE);

// The command line as the system's own parser splits it.
std::vector<std::string> systemArgv(const std::string& line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(toWide(line).c_str(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(fromWide(argv[i]));
  LocalFree(argv);
  return args;
}

TEST(Win32System, CommandLineRoundTripsThroughTheSystemParser) {
  auto calls = win32::randomArgumentLists(20261215, 500);
  calls.push_back(win32::trickyArguments());
  for (const auto& args : calls) {
    auto line = win32::commandLine("C:\\Program Files\\p.exe", args);
    ASSERT_TRUE(line) << line.error();
    std::vector<std::string> expected{"C:\\Program Files\\p.exe"};
    expected.insert(expected.end(), args.begin(), args.end());
    ASSERT_EQ(systemArgv(line.value()), expected) << line.value();
  }
}

// The mode word of what the system reports for `path`, as the shell's file layer will ask.
uint32_t modeWordOf(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "error " << GetLastError();
  OwnedHandle handle{CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  EXPECT_NE(handle.handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  const DWORD type = GetFileType(handle.handle) & ~FILE_TYPE_REMOTE;
  return win32::modeWord(attributes, 0, static_cast<win32::FileType>(type));
}

TEST(Win32System, ModeWordOfRealEntries) {
  wchar_t temp[MAX_PATH + 1];
  ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
  const std::wstring dir = std::wstring(temp) + L"mora-mode-dir";
  const std::wstring file = dir + L"\\read-only.txt";
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr)) << "error " << GetLastError();
  {
    OwnedHandle created{CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_READONLY, nullptr)};
    ASSERT_NE(created.handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  }
  EXPECT_EQ(modeWordOf(dir), mora::platform::kModeDir | 0777);
  EXPECT_EQ(modeWordOf(file), 0444u);
  EXPECT_EQ(modeWordOf(L"NUL"),
            0666 | mora::platform::kModeDevice | mora::platform::kModeCharDevice);
  EXPECT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(modeWordOf(file), 0666u);
  EXPECT_TRUE(DeleteFileW(file.c_str())) << "error " << GetLastError();
  EXPECT_TRUE(RemoveDirectoryW(dir.c_str())) << "error " << GetLastError();
}

std::string systemFullPath(const std::string& path) {
  wchar_t full[MAX_PATH + 1];
  const DWORD units = GetFullPathNameW(toWide(path).c_str(), MAX_PATH + 1, full, nullptr);
  EXPECT_GT(units, 0u) << path;
  return fromWide(std::wstring(full, units));
}

TEST(Win32System, AbsolutePathsAgreeWithTheSystem) {
  wchar_t cwd[MAX_PATH + 1];
  const DWORD units = GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  ASSERT_GT(units, 0u);
  const std::string current = fromWide(std::wstring(cwd, units));
  for (const char* path : {"x\\..\\y", "a/b/./c", "..", "\\z\\..\\w", "C:\\a\\..\\..\\b",
                           "C:/x/./y", "\\\\server\\share\\a\\..\\b", "\\\\.\\C:\\a\\..\\b"}) {
    EXPECT_EQ(win32::absolutePathIn(current, path), systemFullPath(path)) << path;
  }
}

}  // namespace
