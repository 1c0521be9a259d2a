#include "platform/stack_job.h"

#ifdef MORA_SANITIZE
#include <pthread.h>
#else
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#endif

namespace mora::platform {
namespace {

#ifdef MORA_SANITIZE
// The sanitizers follow a thread's stack, not a context switched to by hand, so sanitizer
// builds run the job on a thread of its own.
void* runOnThread(void* arg) {
  static_cast<StackJob*>(arg)->run();
  return nullptr;
}

}  // namespace

bool runOnOwnStack(size_t bytes, StackJob& job) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, bytes) == 0 &&
                       pthread_create(&thread, &attr, runOnThread, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return false;
  // Joining a joinable thread of this process fails only on a deadlock, which cannot arise
  // here; the job has ended either way, so it counts as run.
  (void)pthread_join(thread, nullptr);
  return true;
}
#else
// The job runs on the calling thread, switched onto a stack mapped for it: no thread to start
// and wait for, which is most of what a short script's run would otherwise spend.
StackJob* switchedJob = nullptr;  // makecontext passes only int arguments

void runSwitchedJob() { switchedJob->run(); }

}  // namespace

bool runOnOwnStack(size_t bytes, StackJob& job) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* stack = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return false;
  ucontext_t caller, callee;
  // The lowest page stays unmapped for access, so an overflow faults instead of writing into
  // whatever lies below.
  const bool ready = mprotect(stack, page, PROT_NONE) == 0 && getcontext(&callee) == 0;
  bool ran = false;
  if (ready) {
    callee.uc_stack.ss_sp = stack;
    callee.uc_stack.ss_size = bytes;
    callee.uc_link = &caller;
    makecontext(&callee, runSwitchedJob, 0);
    switchedJob = &job;
    ran = swapcontext(&caller, &callee) == 0;
    switchedJob = nullptr;
  }
  // Unmapping can fail only for arguments that mmap just accepted; the mapping would merely
  // stay until exit.
  (void)munmap(stack, bytes);
  return ran;
}
#endif

}  // namespace mora::platform
