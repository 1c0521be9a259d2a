#include "platform/win32/entry_removal.h"

#include <winternl.h>

#include "platform/win32/file_io.h"

namespace mora::platform::win32 {

namespace {

constexpr ACCESS_MASK kRemovalAccess = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// Listing a directory and clearing a read-only attribute; asked for when allowed.
constexpr ACCESS_MASK kFurtherAccess = FILE_LIST_DIRECTORY | FILE_WRITE_ATTRIBUTES;

// One element opened relative to its directory's handle, as openat does on POSIX.
DWORD openInside(HANDLE parent, const std::wstring& name, ACCESS_MASK access, UniqueHandle& entry) {
  const USHORT bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  UNICODE_STRING text{bytes, bytes, const_cast<PWSTR>(name.data())};
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, 0, parent, nullptr);
  IO_STATUS_BLOCK io;
  HANDLE handle = nullptr;
  const ULONG options =
      FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT;
  const NTSTATUS status = ::NtOpenFile(&handle, access, &attributes, &io, kShareAll, options);
  if (!NT_SUCCESS(status)) return ::RtlNtStatusToDosError(status);
  entry = UniqueHandle(handle);
  return 0;
}

DWORD openByPath(const std::wstring& path, ACCESS_MASK access, UniqueHandle& entry) {
  entry = UniqueHandle(::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr));
  return entry.valid() ? 0 : ::GetLastError();
}

DWORD open(HANDLE parent, const std::wstring& name, ACCESS_MASK access, UniqueHandle& entry) {
  return parent ? openInside(parent, name, access, entry) : openByPath(name, access, entry);
}

// The attributes a program may set; the others describe what the entry is.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD setAttributes(HANDLE entry, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // zero times stay as they are, and zero attributes would too
  attributes &= kSettableAttributes;
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic)
             ? 0
             : ::GetLastError();
}

DWORD markForRemoval(HANDLE entry) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return ::SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition)
             ? 0
             : ::GetLastError();
}

}  // namespace

DWORD openForRemoval(HANDLE parent, const std::wstring& name, UniqueHandle& entry) {
  // Files we may remove but not read, or that others hold open without sharing reads, still
  // open with the removal rights alone.
  const DWORD err = open(parent, name, kRemovalAccess | kFurtherAccess, entry);
  if (err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) return err;
  return open(parent, name, kRemovalAccess, entry);
}

DWORD kindOf(HANDLE entry, EntryKind& kind) {
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!::GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof tag))
    return ::GetLastError();
  kind.attributes = tag.FileAttributes;
  kind.reparseTag = tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? tag.ReparseTag : 0;
  return 0;
}

DWORD removeOpened(HANDLE entry) {
  const DWORD err = markForRemoval(entry);
  if (err != ERROR_ACCESS_DENIED) return err;
  EntryKind kind;
  if (kindOf(entry, kind) != 0 || !(kind.attributes & FILE_ATTRIBUTE_READONLY)) return err;
  if (setAttributes(entry, kind.attributes & ~FILE_ATTRIBUTE_READONLY) != 0) return err;
  const DWORD retried = markForRemoval(entry);
  if (retried != 0) setAttributes(entry, kind.attributes);
  return retried;
}

}  // namespace mora::platform::win32
