#include "platform/signals.h"

#include <csignal>

namespace mora::platform {

void restoreBrokenPipeSignal() {
  // Neither call can fail for a valid signal number other than SIGKILL and SIGSTOP.
  (void)std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  (void)pthread_sigmask(SIG_UNBLOCK, &pipeOnly, nullptr);
}

}  // namespace mora::platform
