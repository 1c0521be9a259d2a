#include "platform/win32/long_path.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace mora::platform::win32 {

namespace {

// CreateDirectoryW's limit, the lowest of the calls': MAX_PATH less room for an 8.3 name.
constexpr size_t kOrdinaryPathLimit = MAX_PATH - 12;

bool startsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Verbatim and device paths reach the system as written already.
bool passesUnchanged(std::wstring_view path) {
  return startsWith(path, L"\\\\?\\") || startsWith(path, L"\\\\.\\");
}

}  // namespace

std::optional<std::wstring> fullSystemPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return full;
}

std::wstring systemPath(std::string_view path) {
  std::wstring wide = toWide(path);
  if (wide.size() < kOrdinaryPathLimit || passesUnchanged(wide)) return wide;
  auto full = fullSystemPath(wide);
  if (!full || passesUnchanged(*full)) return full ? *full : wide;
  if (startsWith(*full, L"\\\\")) return L"\\\\?\\UNC\\" + full->substr(2);
  return L"\\\\?\\" + *full;
}

}  // namespace mora::platform::win32
