// Opening, reading and writing files through handles, shared by the file layer, the tree copy
// and the program runner. Used inside the Windows layer only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/host_error.h"
#include "platform/win32/unique_handle.h"

namespace mora::platform::win32 {

// The sharing mode that lets every other opener read, write, rename and delete meanwhile.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What GetFileType tells of the handle, a file reached over the network counted as local.
DWORD fileTypeOf(HANDLE handle);

// Whether the handle is on a file system's file, not a device or a pipe.
bool isDiskFile(HANDLE handle);

// Opens the file for writing (with `append`, at its end), creating it when missing; a file
// created while `perm` lacks the owner's write bit (0200) is read-only. The contents are left
// as they are. Failures read "open PATH: reason".
Result<UniqueHandle> openForWriting(const std::string& path, unsigned perm, bool append);

// Empties a file open for writing; other kinds of object, such as a device, are left alone.
// Returns 0 or the error.
DWORD truncateFile(HANDLE handle);

// Appends one read of at most `chunk` bytes to `out`; `got` is 0 at the end of the input.
// Returns 0 or the error.
DWORD readChunk(HANDLE handle, std::string& out, size_t chunk, size_t& got);

// Appends everything up to the end of the input to `out`; returns 0 or the error.
DWORD readAll(HANDLE handle, std::string& out);

// Writes every byte; returns 0 or the error.
DWORD writeAll(HANDLE handle, std::string_view bytes);

}  // namespace mora::platform::win32
