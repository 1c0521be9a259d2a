// Regular-expression commands.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> regexpCommands() { return {}; }

}  // namespace mora
