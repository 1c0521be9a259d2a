// The processes running on the system, read from /proc.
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

// Every process in ascending process-id order; "Error retrieving process info." when the
// process table cannot be read. A process that ends while the list is made is left out.
HostResult<std::vector<ProcessEntry>> listProcesses();

}  // namespace mora::platform
