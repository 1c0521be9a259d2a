// Number encodings, Base64, time formatting and the Windows-1251 code page.
#include "core/runtime/builtins/families.h"
#include "core/runtime/state.h"

namespace mora {

std::span<const CommandEntry> encodingCommands() { return {}; }

}  // namespace mora
