// The folders Windows keeps its own programs in. Used inside the Windows layer only.
#pragma once

#include <string>

namespace mora::platform::win32 {

// The system folder (C:\Windows\System32); "" when the system does not tell.
std::string systemDirectory();

// The Windows folder (C:\Windows); "" when the system does not tell.
std::string windowsDirectory();

}  // namespace mora::platform::win32
