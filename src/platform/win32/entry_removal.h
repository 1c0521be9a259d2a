// Removing one directory entry as itself through a handle to it, shared by the single removal
// and the tree removal. Used inside the Windows layer only.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/unique_handle.h"

namespace mora::platform::win32 {

// Opens the entry `name` for removal without following a reparse point, also for listing when
// it is a directory that may be listed. With `parent` the name is one element inside that open
// directory, so the entry is the one in it however paths change meanwhile; without, it is a
// path as the system reads it. Returns 0 or the error.
DWORD openForRemoval(HANDLE parent, const std::wstring& name, UniqueHandle& entry);

// Removes the opened entry (a directory only when empty) once the handle is closed. A read-only
// attribute does not stop it, as permission bits do not stop a removal on POSIX; it is cleared
// first and set again should the removal still fail. Returns 0 or the error.
DWORD removeOpened(HANDLE entry);

// The attributes and the reparse tag (0 for anything but a reparse point) of the opened entry.
struct EntryKind {
  DWORD attributes = 0;
  DWORD reparseTag = 0;
};
DWORD kindOf(HANDLE entry, EntryKind& kind);

}  // namespace mora::platform::win32
