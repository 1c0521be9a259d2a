// The line editors' input filter, apart from the rest of the editor so that the pure key rules
// of the Windows editor (win32/rules/key_decoding.h) link without it.
#include "platform/line_editor.h"

namespace mora::platform {
namespace {
constexpr char32_t kSuspendCodePoint = 26;
}

FilteredInput filterInput(char32_t r) { return {r, r != kSuspendCodePoint}; }

}  // namespace mora::platform
