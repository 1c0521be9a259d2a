#include "platform/big_stack.h"

#include <pthread.h>

namespace mora::platform {
namespace {

struct Job {
  const std::function<int()>* fn;
  int result = 0;
};

void* runJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->result = (*job->fn)();
  return nullptr;
}

}  // namespace

int runWithStack(size_t bytes, const std::function<int()>& fn) {
  Job job{&fn};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return fn();
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, bytes) == 0 &&
                       pthread_create(&thread, &attr, runJob, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!started || pthread_join(thread, nullptr) != 0) return started ? job.result : fn();
  return job.result;
}

}  // namespace mora::platform
