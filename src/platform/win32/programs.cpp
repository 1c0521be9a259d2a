#include "platform/programs.h"

#include <windows.h>

#include <algorithm>

#include "platform/env.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/sandbox.h"
#include "platform/win32/entry_info.h"
#include "platform/win32/long_path.h"
#include "platform/win32/rules/program_search_rules.h"

// A program is a file whose extension is one of PATHEXT's. Its name is given without the
// extension, as a user types it and as the program search finds it, so "git.exe" completes
// as "git"; two programs that differ only in their extension give one name.
namespace mora::platform {
namespace {

// Unlike the program search, a PATHEXT that names none (empty, or only ';') gives none, and
// quotes stay as written.
std::vector<std::string> programExtensions() {
  const std::string list =
      getEnv("PATHEXT").value_or(std::string(win32::kDefaultExecutableExtensions));
  std::vector<std::string> extensions;
  size_t from = 0;
  for (;;) {
    const size_t end = std::min(list.find(';', from), list.size());
    if (end > from) extensions.push_back(list.substr(from, end - from));
    if (end == list.size()) return extensions;
    from = end + 1;
  }
}

// The name without its extension when that is a program's; none otherwise.
std::optional<std::string> programName(const std::string& file,
                                       const std::vector<std::string>& extensions) {
  for (const std::string& extension : extensions) {
    if (file.size() > extension.size() && win32::endsWithIgnoringCase(file, extension))
      return file.substr(0, file.size() - extension.size());
  }
  return std::nullopt;
}

// A plain file, or a link or other reparse point that leads to one.
bool isFile(const std::string& dir, const FileInfo& entry) {
  if (entry.isDir) return false;
  if ((entry.mode & ~0777u) == 0) return true;
  auto target = existingFileInfo(childPath(dir, entry.name));
  return target && target.value() && !target.value()->isDir;
}

}  // namespace

Result<std::vector<std::string>> programNames(const std::string& dir) {
  auto entries = listDirectory(dir);
  if (!entries) return HostError{entries.error()};
  const std::vector<std::string> extensions = programExtensions();
  std::vector<std::string> programs;
  for (const FileInfo& entry : entries.value()) {
    auto name = programName(entry.name, extensions);
    if (name && isFile(dir, entry)) programs.push_back(std::move(*name));
  }
  std::sort(programs.begin(), programs.end());
  programs.erase(std::unique(programs.begin(), programs.end()), programs.end());
  return programs;
}

std::optional<int64_t> modificationStamp(const std::string& path) {
  if (!guardPath("stat", path)) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(win32::systemPath(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return win32::unixNanoseconds(data.ftLastWriteTime);
}

}  // namespace mora::platform
