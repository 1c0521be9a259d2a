// The signal set-up the shell makes for itself when it starts.
#pragma once

namespace mora::platform {

// A write to a pipe whose reader has gone ends the shell at once and quietly, killed by
// SIGPIPE like any filter (its parent sees status 141), also when the shell was started with
// SIGPIPE ignored or blocked: otherwise `mora script | head -1` would run the whole script
// for nothing, its output failing unseen. Call before any thread starts, as they inherit the
// signal mask.
void restoreBrokenPipeSignal();

}  // namespace mora::platform
