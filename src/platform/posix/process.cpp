#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/child_reaper.h"
#include "platform/fd_io.h"
#include "platform/program_arguments.h"
#include "platform/program_search.h"
#include "platform/program_wiring.h"
#include "platform/posix/spawn_signals.h"

extern char** environ;

namespace mora::platform {

namespace {

constexpr size_t kPipeChunk = 64 * 1024;

// A started program and our ends of its pipes.
struct Child {
  int pid = 0;
  UniqueFd input, output, errors;
};

HostError startError(const std::string& name, int err) {
  if (err == ENOENT && name.find('/') == std::string::npos)
    return {name + ": program not found in PATH"};
  return systemError(name, err);
}

struct Pipe {
  UniqueFd read, write;
};

int makePipe(Pipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  pipe.read = UniqueFd(fds[0]);
  pipe.write = UniqueFd(fds[1]);
  return 0;
}

// The descriptor set-up done in the child between fork and exec; remembers the first failure.
class SpawnActions {
 public:
  SpawnActions() {
    err_ = posix_spawn_file_actions_init(&actions_);
    inited_ = err_ == 0;
  }
  ~SpawnActions() {
    if (inited_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  void dup(int from, int to) { note(posix_spawn_file_actions_adddup2(&actions_, from, to)); }
  void openNull(int to, int flags) {
    note(posix_spawn_file_actions_addopen(&actions_, to, "/dev/null", flags, 0));
  }
  int error() const { return err_; }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  void note(int rc) {
    if (err_ == 0) err_ = rc;
  }
  posix_spawn_file_actions_t actions_{};
  int err_ = 0;
  bool inited_ = false;
};

// Signal dispositions and mask the program starts with, whatever the shell uses for itself.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    err_ = posix_spawnattr_init(&attr_);
    if (err_) return;
    inited_ = true;
    sigset_t defaults = signalsToResetInPrograms(), none;
    sigemptyset(&none);
    note(posix_spawnattr_setsigdefault(&attr_, &defaults));
    note(posix_spawnattr_setsigmask(&attr_, &none));
    note(posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  }
  ~SpawnAttributes() {
    if (inited_) posix_spawnattr_destroy(&attr_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  int error() const { return err_; }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  void note(int rc) {
    if (err_ == 0) err_ = rc;
  }
  posix_spawnattr_t attr_{};
  int err_ = 0;
  bool inited_ = false;
};

std::vector<char*> makeArgv(const std::string& name, const Arguments& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

void wireInput(SpawnActions& actions, const Wiring& wiring, const Pipe& in, int inputFile) {
  switch (wiring.in) {
    case Source::Inherit: break;
    case Source::Null: actions.openNull(STDIN_FILENO, O_RDONLY); break;
    case Source::Pipe: actions.dup(in.read.get(), STDIN_FILENO); break;
    case Source::File: actions.dup(inputFile, STDIN_FILENO); break;
  }
}

void wireSink(SpawnActions& actions, Sink sink, int fd, const Pipe& pipe) {
  switch (sink) {
    case Sink::Inherit: break;
    case Sink::Null: actions.openNull(fd, O_WRONLY); break;
    case Sink::Capture: actions.dup(pipe.write.get(), fd); break;
    case Sink::WithOutput: actions.dup(STDOUT_FILENO, fd); break;
  }
}

// `inputFile` is the descriptor a Source::File input reads from.
Result<Child> launch(const std::string& name, const Arguments& args, const Wiring& wiring,
                     int inputFile = -1) {
#ifdef MORA_FUZZ_SANDBOX
  // Every program start comes through here; generated programs must not run anything.
  return HostError{name + ": external programs are disabled in the fuzz build"};
#endif
  reapFinishedPrograms();
  if (auto status = refuseNulBytes(name, args); !status) return HostError{status.error()};
  auto program = findProgram(name);
  if (!program) return HostError{program.error()};
  Pipe in, out, err;
  int pipeErr = 0;
  if (wiring.in == Source::Pipe) pipeErr = makePipe(in);
  if (wiring.out == Sink::Capture && !pipeErr) pipeErr = makePipe(out);
  if (wiring.err == Sink::Capture && !pipeErr) pipeErr = makePipe(err);
  if (pipeErr) return systemError("pipe", name, pipeErr);

  SpawnActions actions;
  wireInput(actions, wiring, in, inputFile);
  wireSink(actions, wiring.out, STDOUT_FILENO, out);
  wireSink(actions, wiring.err, STDERR_FILENO, err);
  SpawnAttributes attributes;
  if (int setupErr = actions.error() ? actions.error() : attributes.error())
    return systemError("spawn", name, setupErr);

  auto argv = makeArgv(name, args);
  pid_t pid = 0;
  int rc;
  {
    InheritedIgnoresReinstated inherited;
    rc = ::posix_spawn(&pid, program.value().c_str(), actions.get(), attributes.get(), argv.data(),
                       environ);
  }
  if (rc != 0) return startError(name, rc);

  Child child;
  child.pid = pid;
  child.input = std::move(in.write);
  child.output = std::move(out.read);
  child.errors = std::move(err.read);
  return child;
}

Result<int> waitFor(const std::string& name, int pid) {
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) return systemError("wait", name, errno);
  }
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return WEXITSTATUS(raw);
}

// Writing to a program that has already closed its input must fail with EPIPE, not end us.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = ::sigaction(SIGPIPE, &ignore, &old_) == 0;
  }
  ~SigpipeIgnored() {
    if (saved_) ::sigaction(SIGPIPE, &old_, nullptr);
  }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  struct sigaction old_ {};
  bool saved_ = false;
};

// Feeds the program's input and drains its captured output until all our pipe ends are
// closed; poll keeps a program that writes much before reading from blocking us both.
class Pump {
 public:
  Pump(const std::string& name, Child& child, std::string_view input, ProgramRun& run)
      : name_(name), child_(child), input_(input), run_(run) {}

  Result<void> run() {
    SigpipeIgnored guard;
    if (child_.input.valid() && input_.empty()) {
      if (auto status = closeEnd(child_.input); !status) return status;
    }
    if (child_.input.valid() && ::fcntl(child_.input.get(), F_SETFL, O_NONBLOCK) != 0)
      return systemError("write to", name_, errno);
    while (child_.input.valid() || child_.output.valid() || child_.errors.valid()) {
      if (auto status = step(); !status) return status;
    }
    return {};
  }

 private:
  Result<void> step() {
    pollfd fds[3];
    nfds_t count = 0;
    auto watch = [&](const UniqueFd& fd, short events) {
      if (fd.valid()) fds[count++] = {fd.get(), events, 0};
    };
    watch(child_.input, POLLOUT);
    watch(child_.output, POLLIN);
    watch(child_.errors, POLLIN);
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) return {};
      return systemError("poll", name_, errno);
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      int fd = fds[i].fd;
      if (fd == child_.input.get()) {
        if (auto status = feed(); !status) return status;
      } else if (fd == child_.output.get()) {
        if (auto status = drain(child_.output, run_.output); !status) return status;
      } else if (auto status = drain(child_.errors, run_.errors); !status) {
        return status;
      }
    }
    return {};
  }

  Result<void> feed() {
    ssize_t n = ::write(child_.input.get(), input_.data(), std::min(input_.size(), kPipeChunk));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) return {};
      // The program stopped reading; what it did not take is simply lost, as with a pipe.
      if (errno == EPIPE) return closeEnd(child_.input);
      return systemError("write to", name_, errno);
    }
    input_.remove_prefix(static_cast<size_t>(n));
    if (input_.empty()) return closeEnd(child_.input);
    return {};
  }

  Result<void> drain(UniqueFd& fd, std::string& into) {
    auto n = readChunk(fd.get(), into, kPipeChunk);
    if (!n) return systemError("read from", name_, n.error().code);
    if (n.value() > 0) return {};
    return closeEnd(fd);
  }

  Result<void> closeEnd(UniqueFd& fd) {
    if (auto c = fd.reset(); !c) return systemError("close pipe of", name_, c.error().code);
    return {};
  }

  const std::string& name_;
  Child& child_;
  std::string_view input_;
  ProgramRun& run_;
};

// The captured output has outgrown memory: the program is ended, to be reaped as any other.
Result<void> dropOutputAndEnd(const std::string& name, ProgramRun& run) {
  run.output = std::string();
  run.errors = std::string();
  run.outOfMemory = true;
  // A program that has ended already is a zombie until reaped, so the pid is still its own.
  if (::kill(run.pid, SIGKILL) != 0) return systemError("kill", name, errno);
  return {};
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TempFile = std::unique_ptr<std::FILE, FileCloser>;

// An anonymous file holding the input, for a program we will not stay to feed.
Result<int> inputFileFor(const std::string& name, const std::string& input, TempFile& file) {
  file.reset(std::tmpfile());
  if (!file) return systemError("create input file for", name, errno);
  int fd = ::fileno(file.get());
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
    return systemError("write input file for", name, errno);
  if (auto w = writeAll(fd, input); !w) {
    return systemError("write input file for", name, w.error().code);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) return systemError("write input file for", name, errno);
  return fd;
}

}  // namespace

Result<ProgramRun> runWired(const std::string& name, const Arguments& args, Wiring wiring,
                            const Input& input) {
  if (input) wiring.in = Source::Pipe;
  auto child = launch(name, args, wiring);
  if (!child) return HostError{child.error()};
  ProgramRun run;
  run.pid = child.value().pid;
  Result<void> pumped;
  try {
    pumped = Pump(name, child.value(), input ? *input : std::string_view(), run).run();
  } catch (const std::bad_alloc&) {
    pumped = dropOutputAndEnd(name, run);
  }
  // Pipes are closed before waiting so a program still writing gets EPIPE instead of hanging.
  child.value().input.reset();
  child.value().output.reset();
  child.value().errors.reset();
  auto status = waitFor(name, run.pid);
  if (!pumped) return HostError{pumped.error()};
  if (!status) return HostError{status.error()};
  run.status = status.value();
  return run;
}

Result<int> startProgram(const std::string& name, const Arguments& args, bool discardOutput,
                         const Input& input) {
  Wiring wiring;
  if (discardOutput) wiring.out = wiring.err = Sink::Null;
  TempFile file;
  int inputFile = -1;
  if (input) {
    auto fd = inputFileFor(name, *input, file);
    if (!fd) return HostError{fd.error()};
    wiring.in = Source::File;
    inputFile = fd.value();
  }
  auto child = launch(name, args, wiring, inputFile);
  if (!child) return HostError{child.error()};
  reapWhenFinished(child.value().pid);
  return child.value().pid;
}

}  // namespace mora::platform
