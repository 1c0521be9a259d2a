#include "platform/line_completion.h"

// Placeholder until the Windows line editor is written.
namespace mora::platform {

LineCompletion::LineCompletion(std::string, CompletionSource) {}

LineCompletion::~LineCompletion() = default;

}  // namespace mora::platform
