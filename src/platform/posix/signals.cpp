#include "platform/signals.h"

#include <csignal>

#include "platform/posix/spawn_signals.h"

namespace mora::platform {

namespace {

sigset_t& inheritedIgnored() {
  static sigset_t set = [] {
    sigset_t none;
    sigemptyset(&none);
    return none;
  }();
  return set;
}

bool isIgnoredNow(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

bool isDefaultNow(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

// Every signal a disposition can be set for; SIGKILL and SIGSTOP cannot be ignored at all.
template <class Visit>
void forEachSignal(Visit visit) {
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) visit(sig);
}

}  // namespace

void noteInheritedSignals() {
  forEachSignal([](int sig) {
    if (isIgnoredNow(sig)) sigaddset(&inheritedIgnored(), sig);
  });
}

void restoreBrokenPipeSignal() {
  // Neither call can fail for a valid signal number other than SIGKILL and SIGSTOP.
  (void)std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  (void)pthread_sigmask(SIG_UNBLOCK, &pipeOnly, nullptr);
}

sigset_t signalsToResetInPrograms() {
  sigset_t reset;
  sigemptyset(&reset);
  forEachSignal([&](int sig) {
    if (isIgnoredNow(sig) && !sigismember(&inheritedIgnored(), sig)) sigaddset(&reset, sig);
  });
  return reset;
}

InheritedIgnoresReinstated::InheritedIgnoresReinstated() {
  forEachSignal([&](int sig) {
    // A child left ignored would be reaped by the system before the shell could wait for it.
    if (sig == SIGCHLD || !sigismember(&inheritedIgnored(), sig) || !isDefaultNow(sig)) return;
    if (std::signal(sig, SIG_IGN) != SIG_ERR) reinstated_.push_back(sig);
  });
}

InheritedIgnoresReinstated::~InheritedIgnoresReinstated() {
  for (int sig : reinstated_) (void)std::signal(sig, SIG_DFL);
}

}  // namespace mora::platform
