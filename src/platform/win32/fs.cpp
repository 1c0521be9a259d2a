#include "platform/fs.h"

// Placeholder until the Windows file layer is written.
namespace mora::platform {
namespace {
HostError notYet(std::string_view op) { return {std::string(op) + ": not available on Windows yet"}; }
}  // namespace

HostResult<std::string> readFile(const std::string& path) { return notYet("open " + path); }
HostStatus writeFile(const std::string& path, std::string_view, unsigned, bool) {
  return notYet("open " + path);
}
HostResult<FileInfo> fileInfo(const std::string& path, bool) { return notYet("stat " + path); }
HostResult<std::optional<FileInfo>> existingFileInfo(const std::string& path) {
  return notYet("stat " + path);
}
HostResult<std::optional<FileInfo>> listedFileInfo(const std::string& path) {
  return notYet("stat " + path);
}
HostResult<std::vector<std::string>> listNames(const std::string& path) {
  return notYet("open " + path);
}
HostResult<std::vector<FileInfo>> listDirectory(const std::string& path) {
  return notYet("open " + path);
}
HostStatus makeDirectory(const std::string& path, unsigned) { return notYet("mkdir " + path); }
HostStatus makeDirectories(const std::string& path, unsigned) { return notYet("mkdir " + path); }
HostStatus renamePath(const std::string& from, const std::string& to) {
  return notYet("rename " + from + " " + to);
}
HostStatus removePath(const std::string& path, bool) { return notYet("remove " + path); }

}  // namespace mora::platform
