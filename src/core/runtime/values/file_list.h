// Readable forms of the cells of a file-information table, used by the "fileList" formatter.
#pragma once

#include <cstdint>
#include <string>

#include "core/runtime/values/value.h"

namespace mora {

// The instant in the local time zone, RFC 1123 style with the zone abbreviation:
// "Mon, 02 Jan 2006 15:04:05 MST". English names, whatever the locale.
std::string fileTimeText(int64_t seconds);

// Type letters from "dalTLDpSugct?" for bits 31 down to 19 (or "-"), then rwxrwxrwx.
std::string fileModeText(uint32_t mode);

// A new table value: a copy of the file-information table with the size, modtime and mode
// cells made readable, and no formatter.
ValueRef formatFileList(const ValueRef& v);

}  // namespace mora
