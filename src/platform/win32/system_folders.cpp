#include "platform/win32/system_folders.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace mora::platform::win32 {

namespace {

std::string folder(UINT(WINAPI* query)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH + 1];
  const UINT n = query(buffer, MAX_PATH + 1);
  return n > 0 && n <= MAX_PATH ? fromWide({buffer, n}) : std::string();
}

}  // namespace

std::string systemDirectory() { return folder(::GetSystemDirectoryW); }

std::string windowsDirectory() { return folder(::GetWindowsDirectoryW); }

}  // namespace mora::platform::win32
