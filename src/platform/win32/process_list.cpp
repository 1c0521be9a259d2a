#include "platform/process_list.h"

// Placeholder until the Windows process layer is written.
namespace mora::platform {

HostResult<std::vector<ProcessEntry>> listProcesses() {
  return HostError{"Error retrieving process info."};
}

}  // namespace mora::platform
