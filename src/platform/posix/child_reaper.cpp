#include "platform/child_reaper.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <vector>

#include <sys/wait.h>

namespace mora::platform {

namespace {

// Process ids the handler may reap, 0 for a free slot. Atomic and of fixed size because the
// handler reads them.
constexpr size_t kSlots = 1024;
std::atomic<int> slots[kSlots];
std::atomic<size_t> slotsInUse{0};  // no slot at or beyond this index was ever taken

// Programs started while every slot was taken; collected by reapFinishedPrograms only.
std::vector<int>& overflow() {
  static std::vector<int> pids;
  return pids;
}

// True once the program has ended (it stays a zombie: nothing is reaped here).
bool hasEnded(int pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno == ECHILD;
  return info.si_pid == pid;
}

// A slot is emptied before its program is reaped, so whoever empties it is the only one to
// reap that pid, and no one can later wait for a new program that happens to reuse it.
void sweepSlots() {
  const size_t used = slotsInUse.load();
  for (size_t i = 0; i < used; ++i) {
    int pid = slots[i].load();
    if (pid == 0 || !hasEnded(pid)) continue;
    if (slots[i].compare_exchange_strong(pid, 0)) (void)::waitpid(pid, nullptr, WNOHANG);
  }
}

void onChildEnded(int) {
  const int savedErrno = errno;
  sweepSlots();
  errno = savedErrno;
}

bool takeSlot(int pid) {
  for (size_t i = 0; i < kSlots; ++i) {
    int free = 0;
    if (!slots[i].compare_exchange_strong(free, pid)) continue;
    size_t used = slotsInUse.load();
    while (used < i + 1 && !slotsInUse.compare_exchange_weak(used, i + 1)) {
    }
    return true;
  }
  return false;
}

void installHandler() {
  static bool installed = false;
  if (installed) return;
  struct sigaction action {};
  action.sa_handler = onChildEnded;
  sigemptyset(&action.sa_mask);
  // Restarted system calls let whatever the shell is doing carry on undisturbed.
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  // Without the handler the programs are still reaped, by the sweeps at each start.
  installed = ::sigaction(SIGCHLD, &action, nullptr) == 0;
}

}  // namespace

void reapWhenFinished(int pid) {
  installHandler();
  if (!takeSlot(pid)) overflow().push_back(pid);
  reapFinishedPrograms();
}

void reapFinishedPrograms() {
  sweepSlots();
  auto& pids = overflow();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
             pids.end());
}

}  // namespace mora::platform
