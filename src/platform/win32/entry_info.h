// What the file layer reports of a directory entry, from what the system tells of it: the
// entry information of platform/fs.h, file times and identities. Used inside the Windows
// layer only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs.h"
#include "platform/host_error.h"
#include "platform/win32/unique_handle.h"

namespace mora::platform::win32 {

// Whole seconds since 1970 (rounded down, also before it), and nanoseconds.
int64_t unixSeconds(const FILETIME& time);
int64_t unixNanoseconds(const FILETIME& time);

// Whether the error says the entry, or a directory on the way to it, does not exist.
bool isMissing(DWORD err);

// The entry opened for reading its attributes only, which no other opener's sharing mode can
// refuse; with `followLinks` false a reparse point is opened as itself. Invalid on failure,
// with the reason in GetLastError().
UniqueHandle openForAttributes(std::string_view path, bool followLinks);

// The entry open as `handle`, named `name`; failures read "OP PATH: reason".
Result<FileInfo> describeOpened(HANDLE handle, std::string name, std::string_view op,
                                std::string_view path);

// An entry as a directory listing found it.
FileInfo describeFound(const WIN32_FIND_DATAW& found);

// What tells two names of one file apart from names of two files.
struct FileIdentity {
  DWORD volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};
Result<FileIdentity> identityOf(HANDLE handle, std::string_view op, std::string_view path);

}  // namespace mora::platform::win32
