// How much memory the machine has, for requests that would be granted on credit and then
// bring the process down once they were filled.
#pragma once

#include <cstddef>

namespace mora::platform {

// The physical memory in bytes; SIZE_MAX when the system does not tell.
size_t physicalMemory();

}  // namespace mora::platform
