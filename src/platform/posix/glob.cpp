#include "platform/glob.h"

#include <sys/stat.h>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/pattern.h"
#include "platform/sandbox.h"

namespace mora::platform {

namespace {

bool hasWildcard(std::string_view text) {
  return text.find_first_of("*?[\\") != std::string_view::npos;
}

bool isDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entries of `dir` that match `pattern`, each joined to `dir`, appended to `out`.
void matchInDirectory(const std::string& dir, const FilePattern& pattern,
                      std::vector<std::string>& out) {
  if (!isDirectory(dir)) return;
  auto names = listNames(dir);
  if (!names) return;
  for (const auto& name : names.value())
    if (pattern.matches(name)) out.push_back(joinPath({dir, name}));
}

// The directory part of a split pattern without its trailing '/'; "" stands for ".".
std::string globDirectory(std::string dir) {
  if (dir.empty()) return ".";
  if (dir == "/") return dir;
  dir.pop_back();
  return dir;
}

}  // namespace

HostResult<bool> matchPattern(const std::string& pattern, const std::string& name) {
  return matchFilePattern(pattern, name, kPosixPatterns);
}

HostResult<std::vector<std::string>> expandGlob(const std::string& pattern) {
  if (auto err = guardPath("glob", pattern)) return *err;
  auto whole = FilePattern::compile(pattern, kPosixPatterns);
  if (!whole) return HostError{whole.error()};
  std::vector<std::string> matches;
  if (!hasWildcard(pattern)) {
    struct stat st{};
    if (::lstat(pattern.c_str(), &st) == 0) matches.push_back(pattern);
    return matches;
  }
  PathParts parts = splitPath(pattern);
  auto last = FilePattern::compile(parts.file, kPosixPatterns);
  if (!last) return HostError{last.error()};
  std::string dir = globDirectory(parts.dir);
  if (!hasWildcard(dir)) {
    matchInDirectory(dir, last.value(), matches);
    return matches;
  }
  auto dirs = expandGlob(dir);
  if (!dirs) return dirs;
  for (const auto& each : dirs.value()) matchInDirectory(each, last.value(), matches);
  return matches;
}

}  // namespace mora::platform
