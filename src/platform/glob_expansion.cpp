#include "platform/glob_expansion.h"

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/sandbox.h"

namespace mora::platform {

namespace {

// An escape character counts, as it makes the pattern differ from the name it stands for.
bool hasWildcard(std::string_view text, PatternDialect dialect) {
  return text.find_first_of(dialect.backslashEscapes ? "*?[\\" : "*?[") != std::string_view::npos;
}

// The entries of `dir` that match `pattern`, each joined to `dir`, appended to `out`; nothing
// when `dir` is no directory (or cannot be listed).
void matchInDirectory(const std::string& dir, const FilePattern& pattern,
                      std::vector<std::string>& out) {
  auto names = listNames(dir);
  if (!names) return;
  for (const auto& name : names.value())
    if (pattern.matches(name)) out.push_back(joinPath({dir, name}));
}

// The directory part of a split pattern without its trailing separator, unless that would
// change what it names (a root: "/", "C:/", "\\server\share\"); "" stands for ".".
std::string globDirectory(const std::string& dir) {
  if (dir.empty()) return ".";
  std::string without = dir.substr(0, dir.size() - 1);
  if (!without.empty() && cleanPath(without) == cleanPath(dir)) return without;
  return dir;
}

}  // namespace

Result<std::vector<std::string>> expandPattern(const std::string& pattern, PatternDialect dialect) {
  if (auto status = guardPath("glob", pattern); !status) return HostError{status.error()};
  auto whole = FilePattern::compile(pattern, dialect);
  if (!whole) return HostError{whole.error()};
  std::vector<std::string> matches;
  if (!hasWildcard(pattern, dialect)) {
    if (fileInfo(pattern, false)) matches.push_back(pattern);
    return matches;
  }
  PathParts parts = splitPath(pattern);
  auto last = FilePattern::compile(parts.file, dialect);
  if (!last) return HostError{last.error()};
  std::string dir = globDirectory(parts.dir);
  // Wildcards in a volume ("\\server\sh*") are not expanded: the volume is used as written.
  if (!hasWildcard(dir, dialect) || dir.size() >= pattern.size()) {
    matchInDirectory(dir, last.value(), matches);
    return matches;
  }
  auto dirs = expandPattern(dir, dialect);
  if (!dirs) return dirs;
  for (const auto& each : dirs.value()) matchInDirectory(each, last.value(), matches);
  return matches;
}

}  // namespace mora::platform
