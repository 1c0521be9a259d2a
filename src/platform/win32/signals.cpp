#include "platform/signals.h"

namespace mora::platform {

// Windows has no signal dispositions for a program to inherit. The nearest thing, Ctrl+C
// ignored (SetConsoleCtrlHandler with no handler), passes to every program started; the shell
// never sets it for itself, so programs get what the shell's parent left, as on POSIX.
void noteInheritedSignals() {}

// No signal ends a writer whose pipe has lost its reader: the write fails (ERROR_NO_DATA) and
// its caller sees the error, so the shell neither hangs nor crashes, and nothing needs undoing.
void restoreBrokenPipeSignal() {}

}  // namespace mora::platform
