// Processes and environment variables.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> processCommands() { return {}; }

}  // namespace mora
