// Table commands: rows, cells and columns.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> tableCommands() { return {}; }

}  // namespace mora
