#include "platform/memory.h"

#include <unistd.h>

#include <cstdint>

namespace mora::platform {

size_t physicalMemory() {
  static const size_t bytes = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return static_cast<size_t>(pages) * static_cast<size_t>(pageSize);
  }();
  return bytes;
}

}  // namespace mora::platform
