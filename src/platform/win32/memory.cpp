#include "platform/memory.h"

#include <windows.h>

#include <cstdint>

namespace mora::platform {

size_t physicalMemory() {
  static const size_t bytes = [] {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return SIZE_MAX;
    return static_cast<size_t>(status.ullTotalPhys);
  }();
  return bytes;
}

}  // namespace mora::platform
