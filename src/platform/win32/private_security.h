// Security attributes for a file only its user may open, the Windows form of permissions 0600:
// the one entry of its access list gives the current user full access, and nothing is inherited
// from the folder. Used inside the Windows layer only.
#pragma once

#include <windows.h>

namespace mora::platform::win32 {

// The process's attributes of that kind, made once; null when the user cannot be told (the
// file then gets the folder's inherited access list, in a profile folder the user's own too).
SECURITY_ATTRIBUTES* privateFileAttributes();

}  // namespace mora::platform::win32
