// Each library of the Windows build, cross-compiled, doing under wine what the shell needs of
// it, the wide-character file calls keeping a UTF-8 name intact, and the shell's Windows rules
// agreeing with the system's own calls.
#include <windows.h>
#include <shellapi.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <re2/re2.h>
#include <utf8proc.h>

#include "platform/fs.h"
#include "platform/win32/rules/command_line.h"
#include "platform/win32/rules/mode_word.h"
#include "platform/win32/rules/path_rules.h"
#include "win32_argument_cases.h"

namespace {

std::wstring widen(const std::string& text) {
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                        static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), units);
  return wide;
}

std::string narrow(const std::wstring& wide) {
  const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(),
                                        static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                        nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                      text.data(), bytes, nullptr, nullptr);
  return text;
}

// Closes the file however the test leaves.
struct OwnedHandle {
  HANDLE handle;
  ~OwnedHandle() {
    if (handle != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(handle));
    }
  }
};

TEST(Re2, UnicodeClassesAndCaseFolding) {
  EXPECT_TRUE(RE2::FullMatch("Grüße", R"(\p{L}+)"));
  EXPECT_TRUE(RE2::FullMatch("αβγ", R"(\p{Greek}+)"));
  EXPECT_FALSE(RE2::FullMatch("abc", R"(\p{Greek}+)"));
  std::string word;
  ASSERT_TRUE(RE2::PartialMatch("1 ÉTÉ 2", R"((?i)(été))", &word));
  EXPECT_EQ(word, "ÉTÉ");
}

TEST(Utf8proc, CaseMappingAndWidth) {
  EXPECT_EQ(utf8proc_toupper(U'ä'), static_cast<utf8proc_int32_t>(U'Ä'));
  EXPECT_EQ(utf8proc_tolower(U'Σ'), static_cast<utf8proc_int32_t>(U'σ'));
  EXPECT_EQ(utf8proc_charwidth(U'名'), 2);
  EXPECT_EQ(utf8proc_charwidth(0x0301), 0);  // combining acute accent
  utf8proc_uint8_t* folded = nullptr;
  const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>("Straße"), 0,
                                   &folded,
                                   static_cast<utf8proc_option_t>(UTF8PROC_NULLTERM |
                                                                  UTF8PROC_STABLE |
                                                                  UTF8PROC_CASEFOLD));
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(folded), static_cast<size_t>(length)), "strasse");
  free(folded);
}

TEST(Fmt, FormatsHeaderOnly) {
  EXPECT_EQ(fmt::format("{:>4}|{:.3f}|{:#x}|{}", "ab", 3.14159, 255, -7), "  ab|3.142|0xff|-7");
  EXPECT_EQ(fmt::format("{:<3}|", "é"), "é  |");
}

TEST(Threads, StdThreadAndMutex) {
  std::mutex lock;
  int total = 0;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (int n = 0; n < 1000; ++n) {
        const std::lock_guard<std::mutex> guard(lock);
        ++total;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(total, 4000);
}

TEST(Win32, Utf8FileNameRoundTrip) {
  wchar_t temp[MAX_PATH + 1];
  ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
  const std::string name = "probe-Grüße-名前-😀.txt";  // the emoji needs a surrogate pair
  const std::wstring path = std::wstring(temp) + widen(name);
  const std::string content = "one\nzwei: ä\n\x1a after Ctrl+Z\n";

  {
    OwnedHandle file{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr)};
    ASSERT_NE(file.handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.handle, content.data(), static_cast<DWORD>(content.size()),
                          &written, nullptr));
    EXPECT_EQ(written, content.size());
  }

  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(narrow(found.cFileName), name);

  {
    OwnedHandle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    ASSERT_NE(file.handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    char buffer[64];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file.handle, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), content);
  }
  EXPECT_TRUE(DeleteFileW(path.c_str())) << "error " << GetLastError();
}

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
  LPWSTR* argv = CommandLineToArgvW(widen(line).c_str(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(narrow(argv[i]));
  LocalFree(argv);
  return args;
}

TEST(Win32Rules, CommandLineRoundTripsThroughTheSystemParser) {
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

TEST(Win32Rules, ModeWordOfRealEntries) {
  wchar_t temp[MAX_PATH + 1];
  ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
  const std::wstring dir = std::wstring(temp) + L"probe-mode-dir";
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
  const DWORD units = GetFullPathNameW(widen(path).c_str(), MAX_PATH + 1, full, nullptr);
  EXPECT_GT(units, 0u) << path;
  return narrow(std::wstring(full, units));
}

TEST(Win32Rules, AbsolutePathsAgreeWithTheSystem) {
  wchar_t cwd[MAX_PATH + 1];
  const DWORD units = GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  ASSERT_GT(units, 0u);
  const std::string current = narrow(std::wstring(cwd, units));
  for (const char* path : {"x\\..\\y", "a/b/./c", "..", "\\z\\..\\w", "C:\\a\\..\\..\\b",
                           "C:/x/./y", "\\\\server\\share\\a\\..\\b", "\\\\.\\C:\\a\\..\\b"}) {
    EXPECT_EQ(win32::absolutePathIn(current, path), systemFullPath(path)) << path;
  }
}

}  // namespace
