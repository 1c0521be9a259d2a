// The real shell binary running on a pseudo-terminal, driven the way a person at a terminal
// would drive it: keys in, screen text out.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace mora::testing {

class PtySession {
 public:
  static constexpr int kTimeoutMs = 10000;

  // With `user`, the shell runs as that user (the tests must run as root for that); an empty
  // `home` leaves HOME empty, so the password database decides.
  explicit PtySession(const std::string& home, std::optional<uid_t> user = std::nullopt) {
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = 200;  // wide enough that no test line wraps
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
      ADD_FAILURE() << "forkpty failed";
      return;
    }
    if (pid_ == 0) {
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("TERM", "dumb", 1);
      ::setenv("INPUTRC", "/dev/null", 1);  // no key bindings from the machine's settings
      if (user && ::setuid(*user) != 0) ::_exit(126);
      ::execl(MORA_BINARY, MORA_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  ~PtySession() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      int status;
      ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }

  // The terminal's modes as the shell left them (or has set them).
  std::optional<termios> modes() const {
    termios settings;
    if (::tcgetattr(master_, &settings) != 0) return std::nullopt;
    return settings;
  }

  void send(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t n = ::write(master_, keys.data(), keys.size());
      if (n <= 0) {
        ADD_FAILURE() << "cannot write to the terminal";
        return;
      }
      keys.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Waits until `text` shows up after everything earlier calls matched, and moves past it.
  // Carriage returns are left out of the screen text, so lines end in "\n" alone.
  bool expect(std::string_view text, int timeoutMs = kTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const size_t at = screen_.find(text, consumed_);
      if (at != std::string::npos) {
        consumed_ = at + text.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) {
        ADD_FAILURE() << "never saw \"" << text << "\" after:\n" << screen_.substr(consumed_);
        return false;
      }
    }
  }

  // Screen text not yet matched by expect, after waiting `quietMs` for more to arrive.
  std::string pending(int quietMs = 300) {
    while (readSome(quietMs)) {
    }
    return screen_.substr(consumed_);
  }

  // The exit status, or 128 + the signal number, once the shell has ended within the timeout.
  std::optional<int> waitExit(int timeoutMs = kTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status;
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        readSome(20);  // keep the terminal drained so the shell never blocks writing
      }
    }
    return status_;
  }

 private:
  bool readSome(int timeoutMs) {
    pollfd fd = {master_, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // EIO: the shell has closed the terminal
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] != '\r') screen_.push_back(buf[i]);
    }
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string screen_;
  size_t consumed_ = 0;
};

}  // namespace mora::testing
