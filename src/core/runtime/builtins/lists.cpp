// List commands: ordering, slicing, growing and searching lists.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> listCommands() { return {}; }

}  // namespace mora
