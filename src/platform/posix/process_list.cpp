#include "platform/process_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>

#include <unistd.h>

#include "platform/fs.h"
#include "platform/path.h"

namespace mora::platform {

namespace {

const char* const kProcRoot = "/proc";

std::optional<int> parsePid(const std::string& name) {
  if (name.empty() || name.size() > 9) return std::nullopt;
  int pid = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// The file name of the running executable; none when the link cannot be read (kernel
// threads, other users' processes).
std::optional<std::string> executableName(const std::string& dir) {
  std::string target(PATH_MAX, '\0');
  ssize_t n = ::readlink((dir + "/exe").c_str(), target.data(), target.size());
  if (n <= 0) return std::nullopt;
  target.resize(static_cast<size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() && target.ends_with(kDeleted))
    target.resize(target.size() - kDeleted.size());
  return baseName(target);
}

// Fills the short name and parent id from ".../stat": "PID (NAME) STATE PPID ...". The name
// may itself hold ')' and blanks, so it runs to the last ')'.
bool readStat(const std::string& dir, ProcessEntry& entry) {
  auto stat = readFile(dir + "/stat");
  if (!stat) return false;
  const std::string& text = stat.value();
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  entry.name = text.substr(open + 1, close - open - 1);
  char state = 0;
  return std::sscanf(text.c_str() + close + 1, " %c %d", &state, &entry.ppid) == 2;
}

}  // namespace

Result<std::vector<ProcessEntry>> listProcesses() {
  auto names = listNames(kProcRoot);
  if (!names) return HostError{"Error retrieving process info."};
  std::vector<ProcessEntry> processes;
  for (const auto& name : names.value()) {
    auto pid = parsePid(name);
    if (!pid) continue;
    std::string dir = std::string(kProcRoot) + "/" + name;
    ProcessEntry entry;
    entry.pid = *pid;
    if (!readStat(dir, entry)) continue;
    if (auto exe = executableName(dir)) entry.name = *exe;
    processes.push_back(std::move(entry));
  }
  if (processes.empty()) return HostError{"Error retrieving process info."};
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  return processes;
}

}  // namespace mora::platform
