// Readable forms of the cells of a file-information table, used by the "fileList" formatter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime/values/value.h"

namespace mora {

// The formatter that file-information tables carry.
inline constexpr std::string_view kFileListFormatter = "fileList";

// The columns of a file-information table, in order; only Path-Stat's has the full path.
enum FileColumn : int64_t { kName, kSize, kModTime, kMode, kIsDir, kFullPath };
inline constexpr std::array<std::string_view, 6> kFileColumnNames = {"name", "size",  "modtime",
                                                                     "mode", "isdir", "fullpath"};

// The instant in the local time zone, RFC 1123 style with the zone abbreviation:
// "Mon, 02 Jan 2006 15:04:05 MST". English names, whatever the locale.
std::string fileTimeText(int64_t seconds);

// Type letters from "dalTLDpSugct?" for bits 31 down to 19 (or "-"), then rwxrwxrwx.
std::string fileModeText(uint32_t mode);

// A new table value: a copy of the file-information table with the size, modtime and mode
// cells made readable, and no formatter.
ValueRef formatFileList(const ValueRef& v);

}  // namespace mora
