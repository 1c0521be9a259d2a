#include "platform/env.h"

#include <windows.h>
// After windows.h, whose types they use.
#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>

#include "platform/sandbox.h"
#include "platform/win32/wide.h"

// The variables are read and set through the system's own block, never the C runtime's copy,
// which is made once at start-up and which programs started later do not see.
namespace mora::platform {

std::optional<std::string> getEnv(const std::string& name) {
  // The system would read only the text before a NUL byte: another variable's name.
  if (name.find('\0') != std::string::npos) return std::nullopt;
  const std::wstring wideName = win32::toWide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD n =
        ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // An empty value also gives 0, without the error.
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Too small a buffer gives the size needed, its terminating zero counted.
    if (n < value.size()) return win32::fromWide({value.data(), n});
    value.resize(n);
  }
}

std::vector<std::string> environmentNames() {
  std::vector<std::string> names;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return names;
  // NAME=VALUE entries, each ended by a zero, the whole by an empty entry.
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    if (text.front() == L'=') continue;
    names.push_back(win32::fromWide(text.substr(0, text.find(L'='))));
  }
  ::FreeEnvironmentStringsW(block);
  return names;
}

Result<void> setEnv(const std::string& name, const std::string& value) {
  // The system takes a name with a leading '=' (a hidden entry) and reads a NUL byte as the
  // end, so it would set another variable or value.
  if (name.empty()) return HostError{"setenv : variable name is empty"};
  if (name.find('=') != std::string::npos)
    return HostError{"setenv " + name + ": variable name holds '='"};
  if (name.find('\0') != std::string::npos)
    return HostError{"setenv " + name + ": variable name holds a NUL byte"};
  if (value.find('\0') != std::string::npos)
    return HostError{"setenv " + name + ": value holds a NUL byte"};
  if (!::SetEnvironmentVariableW(win32::toWide(name).c_str(), win32::toWide(value).c_str()))
    return systemError("setenv", name, static_cast<int>(::GetLastError()));
  return {};
}

namespace {

Result<std::string> profileFolder() {
  wchar_t* path = nullptr;
  const HRESULT hr = ::SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &path);
  std::string found = SUCCEEDED(hr) && path != nullptr ? win32::fromWide(path) : std::string();
  ::CoTaskMemFree(path);
  if (found.empty())
    return HostError{"home directory: no profile folder for this user (USERPROFILE is not set)"};
  return found;
}

}  // namespace

Result<std::string> homeDirectory() {
  auto home = getEnv("USERPROFILE");
  if (home && !home->empty()) return *home;
  return profileFolder();
}

Result<std::string> currentDirectory() {
  std::wstring buffer;
  for (;;) {
    // Too small a buffer gives the size needed, its terminating zero counted; the directory
    // may change between two calls.
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return systemError("getcwd", static_cast<int>(::GetLastError()));
    if (n < buffer.size()) return win32::fromWide({buffer.data(), n});
    buffer.resize(n);
  }
}

Result<void> changeDirectory(const std::string& path) {
  if (auto status = guardPath("chdir", path); !status) return status;
  if (!::SetCurrentDirectoryW(win32::toWide(path).c_str()))
    return systemError("chdir", path, static_cast<int>(::GetLastError()));
  return {};
}

}  // namespace mora::platform
