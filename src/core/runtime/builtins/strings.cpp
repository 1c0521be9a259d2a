// String commands: templates, trimming, replacing, splitting, joining.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> stringCommands() { return {}; }

}  // namespace mora
