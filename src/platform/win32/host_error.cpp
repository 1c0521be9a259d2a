#include "platform/host_error.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace mora::platform {

// The system's own message for the error code, without the line break it ends with.
std::string describeSystemError(int err) {
  wchar_t* buffer = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD n = ::FormatMessageW(flags, nullptr, static_cast<DWORD>(err), 0,
                                   reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n == 0 || buffer == nullptr) return "system error " + std::to_string(err);
  std::string text = win32::fromWide({buffer, n});
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace mora::platform
