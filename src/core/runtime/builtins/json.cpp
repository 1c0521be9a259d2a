// JSON commands: decoding and encoding values.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> jsonCommands() { return {}; }

}  // namespace mora
