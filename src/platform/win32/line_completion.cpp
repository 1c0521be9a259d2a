#include "platform/line_completion.h"

// The console's own line input, which the Windows line editor reads with, completes nothing,
// so the source is not asked.
namespace mora::platform {

LineCompletion::LineCompletion(std::string, CompletionSource) {}

LineCompletion::~LineCompletion() = default;

}  // namespace mora::platform
