// Reading and writing whole files through handles, shared by the file layer and the tree copy.
// Used inside the Windows layer only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/host_error.h"
#include "platform/win32/unique_handle.h"

namespace mora::platform::win32 {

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
