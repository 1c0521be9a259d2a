// The mode word (platform/fs.h) of a Windows directory entry, from what the system reports
// of it: the attribute bits, the reparse tag and the kind of object an open handle names.
#pragma once

#include <cstdint>

namespace mora::platform::win32 {

// The documented values of the few Windows constants the derivation reads.
constexpr uint32_t kAttributeReadOnly = 0x1;            // FILE_ATTRIBUTE_READONLY
constexpr uint32_t kAttributeDirectory = 0x10;          // FILE_ATTRIBUTE_DIRECTORY
constexpr uint32_t kAttributeReparsePoint = 0x400;      // FILE_ATTRIBUTE_REPARSE_POINT
constexpr uint32_t kReparseTagMountPoint = 0xA0000003;  // IO_REPARSE_TAG_MOUNT_POINT (junction)
constexpr uint32_t kReparseTagSymlink = 0xA000000C;     // IO_REPARSE_TAG_SYMLINK
constexpr uint32_t kReparseTagDedup = 0x80000013;       // IO_REPARSE_TAG_DEDUP
constexpr uint32_t kReparseTagAfUnix = 0x80000023;      // IO_REPARSE_TAG_AF_UNIX
constexpr uint32_t kReparseTagNameSurrogate =
    0x20000000;  // the bit IsReparseTagNameSurrogate tests

// What GetFileType reports of a handle, with its documented FILE_TYPE_* values
// (FILE_TYPE_REMOTE, 0x8000, masked off by the caller).
enum class FileType : uint32_t { Unknown = 0, Disk = 1, Char = 2, Pipe = 3 };

// Permissions 0444 with the read-only attribute, else 0666. A reparse point that is a name
// surrogate (a symbolic link or a junction) gets only the reparse bits below; any other entry
// adds the directory bit and 0111 for a directory, the device and character-device bits for
// a character device, the named-pipe bit for a pipe. A reparse point then adds the symbolic
// link bit for a symbolic link, the socket bit for a Unix socket, nothing for a deduplicated
// file and the irregular bit for any other tag. `reparseTag` is read only for a reparse point.
uint32_t modeWord(uint32_t attributes, uint32_t reparseTag, FileType type);

}  // namespace mora::platform::win32
