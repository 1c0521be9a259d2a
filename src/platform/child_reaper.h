// Programs started without waiting are reaped as soon as they end, so none is left behind as
// a zombie. Only their own process ids are ever waited for: the status of a program the shell
// waits for is never taken from it. Used by the process starter only.
#pragma once

namespace mora::platform {

// Has the started program reaped once it ends, from a SIGCHLD handler set up on first use.
void reapWhenFinished(int pid);

// Reaps those of them that have ended already; for a program that ended before it was handed
// over, and for the few a full table leaves to be collected here.
void reapFinishedPrograms();

}  // namespace mora::platform
