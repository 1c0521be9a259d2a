#include "platform/programs.h"

// Placeholder until the Windows file layer is written.
namespace mora::platform {

HostResult<std::vector<std::string>> programNames(const std::string&) {
  return std::vector<std::string>{};
}

std::optional<int64_t> modificationStamp(const std::string&) { return std::nullopt; }

}  // namespace mora::platform
