// The processes running on the system: read from /proc on POSIX, from a snapshot of the
// process table on Windows.
#pragma once

#include <string>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

struct ProcessEntry {
  std::string name;  // the executable's file name, without directory
  int pid = 0;
  int ppid = 0;
};

// Every process: on POSIX in ascending process-id order, a process that ends while the list
// is made left out; on Windows in the snapshot's order, the name at most 260 UTF-16 units.
// "Error retrieving process info." when the process table cannot be read (on Windows, when
// not even its first entry can).
Result<std::vector<ProcessEntry>> listProcesses();

}  // namespace mora::platform
