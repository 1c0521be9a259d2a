// Path arithmetic by the host's rules. Only absolutePath asks the system anything. The texts
// below describe POSIX paths, separated by '/'; on Windows both '/' and '\' separate and a drive
// or share is a volume, as src/platform/win32/rules/path_rules.h describes for each operation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

// The shortest equivalent path by pure text rules: repeated '/' collapse, "." elements
// vanish, ".." removes the element before it (and vanishes at the root). "" becomes ".".
std::string cleanPath(std::string_view path);

// The non-empty elements joined by '/', then cleaned; "" when every element is empty.
std::string joinPath(const std::vector<std::string>& elements);

struct PathParts {
  std::string dir;   // up to and including the last '/', or ""
  std::string file;  // the rest
};
PathParts splitPath(std::string_view path);

// `name` appended to `dir` with one '/' between, without cleaning.
std::string childPath(std::string_view dir, std::string_view name);
// The same, appending to `path` in place (for walks that go deep one name at a time).
void appendChildPath(std::string& path, std::string_view name);

// The last element, trailing '/' ignored: "a/b/" gives "b", "/" gives "/", "" gives ".".
std::string baseName(std::string_view path);

// Whether the text holds a separator, so it names a path rather than a bare name.
bool containsSeparator(std::string_view path);

// Whether the path's text ends in '/', which the file commands read as naming the inside of a
// directory. A trailing '\' does not, on Windows either, where it separates as well.
inline bool endsWithSlash(std::string_view path) { return path.ends_with('/'); }

// The path made absolute against the current directory, then cleaned.
Result<std::string> absolutePath(std::string_view path);

}  // namespace mora::platform
