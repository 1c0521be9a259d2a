// The signal set-up the shell makes for itself when it starts, and what programs it starts
// inherit of it.
#pragma once

namespace mora::platform {

// Notes which signals the shell's parent left ignored, before the shell changes any: the
// programs the shell starts get exactly those ignored (as under `nohup`), whatever the shell
// does with them for itself. Call first, before any other signal set-up.
void noteInheritedSignals();

// A write to a pipe whose reader has gone ends the shell at once and quietly, killed by
// SIGPIPE like any filter (its parent sees status 141), also when the shell was started with
// SIGPIPE ignored or blocked: otherwise `mora script | head -1` would run the whole script
// for nothing, its output failing unseen. Call before any thread starts, as they inherit the
// signal mask.
void restoreBrokenPipeSignal();

}  // namespace mora::platform
