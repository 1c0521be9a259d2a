#include "platform/signals.h"

// Placeholder until the Windows process layer is written.
namespace mora::platform {

void noteInheritedSignals() {}

void restoreBrokenPipeSignal() {}

}  // namespace mora::platform
