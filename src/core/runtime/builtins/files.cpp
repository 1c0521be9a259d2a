// File and path commands.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> fileCommands() { return {}; }

}  // namespace mora
