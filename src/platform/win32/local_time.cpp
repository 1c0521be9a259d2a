#include "platform/local_time.h"

// Placeholder until the Windows console layer is written.
namespace mora::platform {

std::optional<LocalTime> localTime(int64_t) { return std::nullopt; }

}  // namespace mora::platform
