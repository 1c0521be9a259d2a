#include "platform/process_list.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cwchar>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace mora::platform {

namespace {

ProcessEntry entryOf(const PROCESSENTRY32W& process) {
  ProcessEntry entry;
  // The name field is a fixed array, ended by a zero unless the name fills it.
  const size_t units = ::wcsnlen(process.szExeFile, MAX_PATH);
  entry.name = win32::fromWide({process.szExeFile, units});
  entry.pid = static_cast<int>(process.th32ProcessID);
  entry.ppid = static_cast<int>(process.th32ParentProcessID);
  return entry;
}

}  // namespace

Result<std::vector<ProcessEntry>> listProcesses() {
  const HostError failed{"Error retrieving process info."};
  win32::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return failed;
  PROCESSENTRY32W process{};
  process.dwSize = sizeof process;
  if (!::Process32FirstW(snapshot.get(), &process)) return failed;
  std::vector<ProcessEntry> processes;
  do {
    processes.push_back(entryOf(process));
  } while (::Process32NextW(snapshot.get(), &process));
  return processes;
}

}  // namespace mora::platform
