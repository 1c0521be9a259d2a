// Random keys from the line editor's bound set typed at the interactive shell on a
// pseudo-terminal, session after session, until the time is up. The shell is the sanitizer
// build of the fuzz project, which starts no external program, so lines that random keys put
// together and accept run nowhere but in the interpreter; each session has a home and working
// directory of its own, seeded with a short history file.
//
// Every key waits until the shell has read it and is blocked at the key reader again, so a key
// never arrives while a command runs: a session is the same sequence of editor states whenever
// it runs, and its seed alone reproduces it. A session fails when the shell ends other than
// with status 0, a sanitizer reports anything, or the shell stops taking keys; the seed and the
// keys up to the failure are printed, and the failing session replays with --replay SEED.
//
//   fuzz_keystrokes SHELL [--seconds N] [--keys N] [--seed N] [--replay SEED [--minimize]]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Key {
  const char* name;
  const char* bytes;
};

// Keys that move through the history, search it, or edit and undo what was recalled come up
// four times as often: the editor's state is at its most tangled between them.
// clang-format off
constexpr std::string_view kFrequentKeys[] = {"Up", "Down", "C-p", "C-n", "M-<", "M->", "M-p",
                                              "M-n", "C-r", "C-s", "C-g", "x", "é", "M-r",
                                              "C-_", "C-x C-u"};
// clang-format on
constexpr unsigned kFrequentWeight = 4;

// Every default binding of the editor's emacs keymap that acts on the line or the history, the
// keys the shell binds itself, and a few printable characters (ASCII and a two-byte one) from
// which no command name that touches files can be spelled.
// clang-format off
constexpr Key kKeys[] = {
    {"C-a", "\x01"}, {"C-b", "\x02"}, {"C-c", "\x03"}, {"C-d", "\x04"}, {"C-e", "\x05"},
    {"C-f", "\x06"}, {"C-g", "\x07"}, {"C-h", "\x08"}, {"Tab", "\x09"}, {"C-j", "\x0a"},
    {"C-k", "\x0b"}, {"C-l", "\x0c"}, {"Enter", "\x0d"}, {"C-n", "\x0e"}, {"C-o", "\x0f"},
    {"C-p", "\x10"}, {"C-q", "\x11"}, {"C-r", "\x12"}, {"C-s", "\x13"}, {"C-t", "\x14"},
    {"C-u", "\x15"}, {"C-v", "\x16"}, {"C-w", "\x17"}, {"C-y", "\x19"}, {"C-z", "\x1a"},
    {"C-]", "\x1d"}, {"C-_", "\x1f"}, {"DEL", "\x7f"},
    {"Up", "\x1b[A"}, {"Down", "\x1b[B"}, {"Right", "\x1b[C"}, {"Left", "\x1b[D"},
    {"Home", "\x1b[H"}, {"End", "\x1b[F"}, {"Delete", "\x1b[3~"},
    {"C-x C-u", "\x18\x15"}, {"C-x C-x", "\x18\x18"}, {"C-x C-g", "\x18\x07"},
    {"C-x (", "\x18("}, {"C-x )", "\x18)"}, {"C-x e", "\x18" "e"}, {"C-x DEL", "\x18\x7f"},
    {"M-b", "\x1b" "b"}, {"M-f", "\x1b" "f"}, {"M-d", "\x1b" "d"}, {"M-DEL", "\x1b\x7f"},
    {"M-<", "\x1b<"}, {"M->", "\x1b>"}, {"M-.", "\x1b."}, {"M-_", "\x1b_"},
    {"M-r", "\x1br"}, {"M-p", "\x1bp"}, {"M-n", "\x1bn"}, {"M-t", "\x1bt"},
    {"M-u", "\x1bu"}, {"M-l", "\x1bl"}, {"M-c", "\x1b" "c"}, {"M-y", "\x1by"},
    {"M-\\", "\x1b\\"}, {"M-?", "\x1b?"}, {"M-*", "\x1b*"}, {"M-=", "\x1b="},
    {"M-#", "\x1b#"}, {"M-~", "\x1b~"}, {"M-SPC", "\x1b "}, {"M-C-y", "\x1b\x19"},
    {"M-C-]", "\x1b\x1d"}, {"M-C-h", "\x1b\x08"}, {"M-C-i", "\x1b\x09"}, {"M-C-r", "\x1b\x12"},
    {"M-0", "\x1b" "0"}, {"M-1", "\x1b" "1"}, {"M-4", "\x1b" "4"}, {"M--", "\x1b-"},
    {"x", "x"}, {"1", "1"}, {"SPC", " "}, {"é", "\xc3\xa9"}, {"\"", "\""}, {"[", "["},
    {"]", "]"}, {",", ","}, {"(", "("}, {")", ")"}, {"|", "|"},
};
// clang-format on
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Entries to recall, the last two one unfinished input, made of the same harmless characters.
constexpr std::string_view kHistory = "Add 1 2\n\"one\"\nx é\n[1,\n2]\n";
constexpr const char* kTerminals[] = {"dumb", "xterm"};

// How long the shell may take to read a key and be ready for the next, or to end.
constexpr auto kKeyTimeout = std::chrono::seconds(20);

struct Session {
  uint64_t seed;
  const char* term;
  std::vector<size_t> keys;  // positions in kKeys
};

unsigned weight(const Key& key) {
  for (std::string_view name : kFrequentKeys) {
    if (name == key.name) return kFrequentWeight;
  }
  return 1;
}

// Drawn with the generator's raw numbers alone, so a seed gives the same keys everywhere.
size_t drawKey(std::mt19937_64& rng) {
  static const std::vector<size_t> slots = [] {
    std::vector<size_t> all;
    for (size_t i = 0; i < kKeyCount; ++i) all.insert(all.end(), weight(kKeys[i]), i);
    return all;
  }();
  return slots[rng() % slots.size()];
}

Session makeSession(uint64_t seed, size_t count) {
  std::mt19937_64 rng(seed);
  Session session{seed, kTerminals[rng() % 2], {}};
  for (size_t i = 0; i < count; ++i) session.keys.push_back(drawKey(rng));
  return session;
}

std::string describeKeys(const Session& session, size_t count) {
  std::string names, bytes;
  for (size_t i = 0; i < count && i < session.keys.size(); ++i) {
    const Key& key = kKeys[session.keys[i]];
    names += (i ? " " : "") + std::string(key.name);
    for (const char* b = key.bytes; *b; ++b) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(*b));
      bytes += hex;
    }
  }
  return "keys: " + names + "\nbytes: \"" + bytes + "\"\n";
}

class ShellOnPty {
 public:
  ShellOnPty(const std::string& shell, const std::string& dir, const char* term) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) fail("openpty");
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = 80;
    if (::ioctl(slave_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
    pid_ = ::fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) runShell(shell, dir, term);
  }

  ~ShellOnPty() {
    if (!status_) {
      ::kill(pid_, SIGKILL);
      int status;
      (void)::waitpid(pid_, &status, 0);
    }
    ::close(master_);
    ::close(slave_);
  }

  enum class Wait { Ready, Ended, Stuck };

  // Waits until the shell has taken every byte sent and sits in its key reader again.
  Wait waitReady() {
    const auto deadline = Clock::now() + kKeyTimeout;
    while (Clock::now() < deadline) {
      drain(2);
      if (ended()) return Wait::Ended;
      if (inputQueued() == 0 && waitingForKeys()) return Wait::Ready;
    }
    return Wait::Stuck;
  }

  Wait waitEnd() {
    const auto deadline = Clock::now() + kKeyTimeout;
    while (Clock::now() < deadline) {
      drain(5);
      if (ended()) return Wait::Ended;
    }
    return Wait::Stuck;
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the shell has gone; the next wait says so
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  void signal(int sig) { (void)::kill(pid_, sig); }
  int status() const { return *status_; }
  std::string screenTail() const {
    return screen_.size() > 2000 ? screen_.substr(screen_.size() - 2000) : screen_;
  }

 private:
  [[noreturn]] static void fail(const char* what) {
    std::perror(what);
    std::exit(2);
  }

  [[noreturn]] void runShell(const std::string& shell, const std::string& dir, const char* term) {
    ::setsid();
    if (::ioctl(slave_, TIOCSCTTY, 0) != 0) ::_exit(126);
    for (int fd = 0; fd < 3; ++fd) ::dup2(slave_, fd);
    ::close(master_);
    ::close(slave_);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("TERM", term, 1);
    ::setenv("INPUTRC", "/dev/null", 1);
    ::setenv("PATH", "/nonexistent", 1);
    // Reports go to files, and full stacks through readline, which has no frame pointers.
    const std::string log = "log_path=" + dir + "/sanitizer";
    const std::string asan =
        "detect_leaks=1:detect_stack_use_after_return=0:"
        "fast_unwind_on_malloc=0:" +
        log;
    const std::string lsan = "print_suppressions=0:suppressions=" + dir + "/leaks.supp";
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ::setenv("UBSAN_OPTIONS", ("halt_on_error=1:print_stacktrace=1:" + log).c_str(), 1);
    ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
    ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }

  void drain(int timeoutMs) {
    pollfd fd = {master_, POLLIN, 0};
    while (::poll(&fd, 1, timeoutMs) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      screen_.append(buf, static_cast<size_t>(n));
      if (screen_.size() > 1 << 20) screen_.erase(0, screen_.size() - 4096);
      timeoutMs = 0;
    }
  }

  bool ended() {
    if (status_) return true;
    int status;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  int inputQueued() const {
    int queued = 0;
    if (::ioctl(slave_, FIONREAD, &queued) != 0) return 0;
    return queued;
  }

  // The key reader is the only place that polls two descriptors (the terminal and its signal
  // pipe) without a time limit; a thread asleep there has nothing left to do.
  bool waitingForKeys() const {
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir) return false;
    bool waiting = false;
    while (dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream in(tasks + "/" + entry->d_name + "/syscall");
      std::string number, fds, count;
      in >> number >> fds >> count;
      if (number == "7" && count == "0x2") waiting = true;
    }
    ::closedir(dir);
    return waiting;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string screen_;
};

std::string sanitizerReports(const std::string& dir) {
  std::string reports;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("sanitizer", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    reports += text.str();
  }
  return reports;
}

struct Failure {
  std::string what;
  size_t keysSent;
  std::string screen;
  std::string reports;
};

std::string makeSessionDir() {
  char dir[] = "/tmp/mora-keys-XXXXXX";
  if (!::mkdtemp(dir)) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  std::ofstream(std::string(dir) + "/.mora_hist") << kHistory;
  // Readline frees a search's state and the undo list of the line only when a read ends
  // normally; closing the editor mid-search leaves them to the end of the process.
  std::ofstream(std::string(dir) + "/leaks.supp") << "leak:libreadline.so\n";
  return dir;
}

// Types the keys of one session; at its end SIGTERM closes the editor, which must end the
// shell with status 0 (the sanitizer build also checks every value was released).
std::optional<Failure> runSession(const std::string& shell, const Session& session,
                                  Clock::time_point deadline) {
  const std::string dir = makeSessionDir();
  std::optional<Failure> failure;
  {
    ShellOnPty pty(shell, dir, session.term);
    size_t sent = 0;
    ShellOnPty::Wait wait = pty.waitReady();
    while (wait == ShellOnPty::Wait::Ready && sent < session.keys.size() &&
           Clock::now() < deadline) {
      pty.send(kKeys[session.keys[sent++]].bytes);
      wait = pty.waitReady();
    }
    if (wait == ShellOnPty::Wait::Ready) {
      pty.signal(SIGTERM);
      wait = pty.waitEnd();
    }
    std::string reports = sanitizerReports(dir);
    if (wait == ShellOnPty::Wait::Stuck) {
      failure = Failure{"the shell stopped taking keys", sent, pty.screenTail(), reports};
    } else if (pty.status() != 0 || !reports.empty()) {
      failure = Failure{"the shell ended with status " + std::to_string(pty.status()), sent,
                        pty.screenTail(), reports};
    }
  }
  std::filesystem::remove_all(dir);
  return failure;
}

void report(const char* self, const std::string& shell, const Session& session,
            const Failure& failure) {
  std::printf("FAILED: %s after %zu keys\nseed: %llu (TERM=%s)\n%s", failure.what.c_str(),
              failure.keysSent, static_cast<unsigned long long>(session.seed), session.term,
              describeKeys(session, failure.keysSent).c_str());
  // The keys of a session do not depend on how many there are, so these replay the failure.
  std::printf("replay: %s %s --keys %zu --replay %llu\n", self, shell.c_str(), failure.keysSent,
              static_cast<unsigned long long>(session.seed));
  std::printf("--- screen (last bytes)\n%s\n--- sanitizer reports\n%s\n", failure.screen.c_str(),
              failure.reports.c_str());
}

// What kind of failure it is: the sanitizer's error line without addresses and process ids,
// or how the shell ended.
std::string signature(const Failure& failure) {
  const size_t at = failure.reports.find("ERROR: ");
  if (at == std::string::npos) return failure.what;
  const std::string line = failure.reports.substr(at, failure.reports.find('\n', at) - at);
  return line.substr(0, line.find(" on 0x"));
}

// Drops runs of keys, halving the run length down to single keys, while the failure stays of
// the same kind: what is left is the sequence to keep as a regression test.
Session minimize(const std::string& shell, Session session, const Failure& failure) {
  const std::string kind = signature(failure);
  session.keys.resize(failure.keysSent);
  for (size_t run = std::max<size_t>(session.keys.size() / 2, 1); run > 0; run /= 2) {
    for (size_t at = 0; at < session.keys.size();) {
      Session trial = session;
      const size_t end = std::min(at + run, trial.keys.size());
      trial.keys.erase(trial.keys.begin() + static_cast<long>(at),
                       trial.keys.begin() + static_cast<long>(end));
      const auto trialFailure = runSession(shell, trial, Clock::time_point::max());
      if (trialFailure && signature(*trialFailure) == kind) {
        session = trial;
        session.keys.resize(trialFailure->keysSent);
      } else {
        at += run;
      }
    }
  }
  return session;
}

struct Options {
  std::string shell;
  long seconds = 60;
  size_t keys = 200;
  uint64_t seed = static_cast<uint64_t>(Clock::now().time_since_epoch().count());
  std::optional<uint64_t> replay;
  bool minimize = false;
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: fuzz_keystrokes SHELL [--seconds N] [--keys N] [--seed N] "
               "[--replay SEED [--minimize]]\n");
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = i + 1 < argc;
    if (arg == "--seconds" && valued) options.seconds = std::stol(argv[++i]);
    else if (arg == "--keys" && valued) options.keys = std::stoul(argv[++i]);
    else if (arg == "--seed" && valued) options.seed = std::stoull(argv[++i]);
    else if (arg == "--replay" && valued) options.replay = std::stoull(argv[++i]);
    else if (arg == "--minimize") options.minimize = true;
    else if (options.shell.empty() && arg[0] != '-') options.shell = arg;
    else usage();
  }
  if (options.shell.empty()) usage();
  // The shell starts in a directory of its own.
  options.shell = std::filesystem::absolute(options.shell).string();
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  if (options.replay) {
    const Session session = makeSession(*options.replay, options.keys);
    const auto failure = runSession(options.shell, session, Clock::time_point::max());
    if (failure) report(argv[0], options.shell, session, *failure);
    else std::printf("seed %llu: no failure\n", static_cast<unsigned long long>(*options.replay));
    if (failure && options.minimize) {
      const Session least = minimize(options.shell, session, *failure);
      std::printf("--- minimized: %zu keys (TERM=%s)\n%s", least.keys.size(), least.term,
                  describeKeys(least, least.keys.size()).c_str());
    }
    return failure ? 1 : 0;
  }
  std::printf("keystrokes: seed %llu, %zu keys a session, %lds\n",
              static_cast<unsigned long long>(options.seed), options.keys, options.seconds);
  std::mt19937_64 seeds(options.seed);
  const auto deadline = Clock::now() + std::chrono::seconds(options.seconds);
  size_t sessions = 0;
  while (Clock::now() < deadline) {
    const Session session = makeSession(seeds(), options.keys);
    if (const auto failure = runSession(options.shell, session, deadline)) {
      report(argv[0], options.shell, session, *failure);
      return 1;
    }
    ++sessions;
  }
  std::printf("keystrokes: %zu sessions without a failure\n", sessions);
  return 0;
}
