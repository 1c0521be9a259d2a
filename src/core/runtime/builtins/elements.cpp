// Type tests, lengths, elements, maps and ranges.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> elementCommands() { return {}; }

}  // namespace mora
