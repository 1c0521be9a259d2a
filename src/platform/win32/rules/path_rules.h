// Path arithmetic by the Windows rules, as pure text (no system call), so it is the same on
// every host. The operations mirror platform/path.h.
//
// A path is a volume, then an optional root separator, then elements. Both '/' and '\'
// separate elements, and results are written with '\'. The volume is one of:
//   - a drive, an ASCII letter and ':' ("C:"); "C:\a" is absolute, "C:a" is relative to the
//     current directory of drive C (drive-relative);
//   - a share, two separators, a server and a share name ("\\server\share"); separators
//     repeated between server and share count as one, and "\\server" without a share is a
//     volume of its own. A share has no current directory: what follows is always rooted;
//   - a device path, "\\.\" (any separators) and one element ("\\.\C:", "\\.\pipe"), or with
//     the element "UNC" also a server and a share ("\\.\UNC\server\share");
//   - a verbatim path, "\\?\" or "\??\" written with '\' exactly, and one element (the same
//     "UNC" form too). The system hands what follows to the file system untouched, so only
//     '\' separates there and "." and ".." are ordinary names: cleaning keeps them.
// Without a volume a path is rooted ("\a", on the current drive) or relative ("a").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

namespace mora::platform::win32 {

// The shortest equivalent path by pure text rules: separators become one '\', "." elements
// vanish, ".." removes the element before it. ".." never climbs above a root: at the root of
// a rooted path (on a share or device every path after the volume is) it vanishes; in a
// relative or drive-relative path a leading ".." stays. A trailing separator goes, except the
// root's. "" becomes ".", "C:." becomes "C:". Cleaning never changes the volume: a relative result
// whose first element would read as a drive ("a\..\C:x") gets ".\" in front, and a rooted
// one that would begin with "\??\" gets "\." in front.
std::string cleanPath(std::string_view path);

// The non-empty elements joined by '\' (none after a bare drive, so "C:" and "x" give the
// drive-relative "C:x"; leading separators of later elements are dropped, so they never
// join into a share prefix), then cleaned; "" when every element is empty.
std::string joinPath(const std::vector<std::string>& elements);

// Split after the last separator that follows the volume, or after the volume when none
// does: "C:x" gives "C:" and "x", "\\server\share" gives itself and "".
PathParts splitPath(std::string_view path);

// `name` appended to `dir` with one '\' between (none when `dir` is empty, ends with a
// separator, or is a bare drive), without cleaning.
std::string childPath(std::string_view dir, std::string_view name);
// The same, appending to `path` in place (for walks that go deep one name at a time).
void appendChildPath(std::string& path, std::string_view name);

// The last element, trailing separators ignored. The volume is not an element: a root, or a
// share, device or verbatim volume alone, gives "\"; a bare drive (or "") gives ".".
std::string baseName(std::string_view path);

// The path made absolute against `cwd` (itself absolute), then cleaned: a relative path is
// joined to `cwd`, a rooted one takes the volume of `cwd`, and a drive-relative one is joined
// to `cwd` when it names the drive of `cwd` (letters compared without case) and to the root
// of its drive otherwise, as the system does for a drive without a recorded directory.
std::string absolutePathIn(std::string_view cwd, std::string_view path);

}  // namespace mora::platform::win32
