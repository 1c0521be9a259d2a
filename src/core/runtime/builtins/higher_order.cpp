// Higher-order commands: calling, folding, mapping and filtering with a named command.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> higherOrderCommands() { return {}; }

}  // namespace mora
