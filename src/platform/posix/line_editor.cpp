#include "platform/line_editor.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <readline/history.h>
#include <readline/readline.h>

#include "platform/history_search.h"
#include "platform/fd_io.h"
#include "platform/posix/editor_state.h"

namespace mora::platform {

posix::EditorState posix::editorState;

namespace {

constexpr int kInterruptKey = 'C' & 0x1f;

posix::EditorState& state = posix::editorState;

void onSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGTERM || sig == SIGHUP || (sig == SIGINT && !state.readingLine)) {
    state.closed = true;
  }
  const char code = static_cast<char>(sig);
  // A full pipe already holds a wake-up for the reader, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(state.signalPipe[1], &code, 1);
  errno = savedErrno;
}

bool ignoredAtStart(int sig) {
  struct sigaction current = {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

Result<void> handleSignal(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarted system calls let a running command carry on undisturbed by the signal.
  action.sa_flags = SA_RESTART;
  if (::sigaction(sig, &action, nullptr) != 0) return platform::systemError("sigaction", errno);
  return {};
}

// Empties the signal pipe and returns the key an interrupt stands for, or 0 for none.
int drainSignals() {
  int key = 0;
  char codes[64];
  ssize_t n;
  while ((n = ::read(state.signalPipe[0], codes, sizeof codes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (codes[i] == SIGINT) key = kInterruptKey;
      if (codes[i] == SIGWINCH) rl_resize_terminal();
    }
  }
  return key;
}

// Empties the signal pipe of signals the key reader did not take; true when an interrupt was
// among them. Signals that came while a command ran have done their work (closing the editor)
// already.
bool discardStaleSignals() {
  char codes[64];
  bool resized = false, interrupted = false;
  ssize_t n;
  while ((n = ::read(state.signalPipe[0], codes, sizeof codes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      resized = resized || codes[i] == SIGWINCH;
      interrupted = interrupted || codes[i] == SIGINT;
    }
  }
  if (resized) rl_reset_screen_size();
  return interrupted;
}

// Readline's key reader. Code point 26 is also the byte 26 (UTF-8 never uses it inside a longer
// sequence), so filtering bytes filters code points. A closed editor clears the line and
// reports end of input so readline returns at once.
int readKey(FILE* in) {
  const int fd = fileno(in);
  for (;;) {
    if (state.closed) {
      rl_replace_line("", 1);
      return EOF;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {state.signalPipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return EOF;
    }
    if (fds[1].revents & POLLIN) {
      if (int key = drainSignals()) return key;
      continue;
    }
    if (fds[0].revents == 0) continue;
    unsigned char byte;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return EOF;
    if (filterInput(byte).keep) return byte;
  }
}

// Ctrl+C while reading: the read ends with what was typed so far.
int interruptLine(int /*count*/, int /*key*/) {
  state.pendingInterrupt = {true, std::string(rl_line_buffer, static_cast<size_t>(rl_end))};
  rl_point = rl_end;
  rl_redisplay();
  rl_done = 1;
  return 0;
}

// While readline owns the terminal, Ctrl+C and Ctrl+Z arrive as keys in the order typed
// instead of as signals: a signal would throw away the text typed before it and let Ctrl+Z
// stop the shell before the input filter saw it. Ctrl+S is the forward history search, not
// flow control. Readline's own restore brings signals and flow control back.
void prepareTerminal(int meta) {
  rl_prep_terminal(meta);
  const int fd = fileno(rl_instream);
  termios settings;
  if (::tcgetattr(fd, &settings) != 0) return;  // input is not a terminal
  settings.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
  if (::tcsetattr(fd, TCSADRAIN, &settings) != 0) return;
}

void bindKeys(Keymap map) {
  rl_bind_key_in_map(kInterruptKey, interruptLine, map);
  rl_bind_key_in_map('R' & 0x1f, searchHistoryBackward, map);
  rl_bind_key_in_map('S' & 0x1f, searchHistoryForward, map);
}

int reReadInitFile(int count, int key);

// Readline's own non-incremental history search (Alt+P, Alt+N; / and ? in vi), aborted with
// Ctrl+G, leaves the line saved for history browsing sharing its undo list with the entry
// being edited, which later edits and history motion then free twice: a crash of readline 8.2
// itself, which a plain readline program shows with the same keys. The keys of that search run
// the shell's own instead, whichever keymap or init file bound them; so does reading the init
// file again.
void avoidNonIncrementalSearch(Keymap map) {
  struct Replacement {
    rl_command_func_t* from;
    rl_command_func_t* to;
  };
  const Replacement replacements[] = {{rl_noninc_reverse_search, searchHistoryBackward},
                                      {rl_noninc_forward_search, searchHistoryForward},
                                      {rl_vi_search, searchHistoryBackward},
                                      {rl_re_read_init_file, reReadInitFile}};
  for (const Replacement& r : replacements) {
    char** sequences = rl_invoking_keyseqs_in_map(r.from, map);
    if (!sequences) continue;
    for (char** seq = sequences; *seq; ++seq) {
      // vi's ? searches forward.
      const bool forward = r.from == rl_vi_search && std::string_view(*seq) == "?";
      rl_bind_keyseq_in_map(*seq, forward ? searchHistoryForward : r.to, map);
      std::free(*seq);
    }
    std::free(sequences);
  }
}

void bindShellKeys() {
  for (Keymap map : {emacs_standard_keymap, vi_insertion_keymap}) bindKeys(map);
  for (Keymap map : {emacs_standard_keymap, vi_insertion_keymap, vi_movement_keymap}) {
    avoidNonIncrementalSearch(map);
  }
}

int reReadInitFile(int count, int key) {
  const int status = rl_re_read_init_file(count, key);
  bindShellKeys();
  return status;
}

Result<void> configureReadline() {
  rl_readline_name = "mora";
  rl_instream = stdin;
  rl_outstream = stdout;
  rl_catch_signals = 0;
  rl_catch_sigwinch = 0;
  rl_getc_function = readKey;
  rl_prep_term_function = prepareTerminal;
  if (rl_initialize() != 0) return platform::HostError{"readline: cannot initialise"};
  // Pasted lines are read one by one, as if typed, so each is its own history entry.
  rl_variable_bind("enable-bracketed-paste", "off");
  bindShellKeys();
  return {};
}

void rememberTerminal() {
  if (state.terminalAtStart) return;
  termios settings;
  if (::tcgetattr(STDIN_FILENO, &settings) == 0) state.terminalAtStart = settings;
  std::atexit(restoreTerminal);
}

void echo(std::string_view text) {
  std::fflush(stdout);
  (void)platform::writeAll(STDOUT_FILENO, text);
}

}  // namespace

std::string lineEditorVersion() { return std::string("GNU readline ") + rl_library_version; }

void restoreTerminal() {
  if (RL_ISSTATE(RL_STATE_TERMPREPPED)) rl_deprep_terminal();
  if (state.terminalAtStart) (void)::tcsetattr(STDIN_FILENO, TCSADRAIN, &*state.terminalAtStart);
}

Result<std::unique_ptr<LineEditor>> LineEditor::open(Result<std::string> historyPath) {
  std::unique_ptr<LineEditor> editor(new LineEditor());
  const std::vector<std::string> entries = editor->loadHistory(std::move(historyPath));
  if (::pipe2(state.signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    return platform::systemError("pipe", errno);
  }
  if (auto status = configureReadline(); !status) return HostError{status.error()};
  clear_history();
  stifle_history(static_cast<int>(kHistoryLimit));
  for (const std::string& entry : entries) add_history(entry.c_str());
  state.closed = false;
  rememberTerminal();
  if (auto status = handleSignal(SIGWINCH, onSignal); !status) return HostError{status.error()};
  return editor;
}

LineEditor::~LineEditor() {
  close();
  for (int sig : {SIGINT, SIGTERM, SIGWINCH}) (void)handleSignal(sig, SIG_DFL);
  if (state.watchingHangUp) (void)handleSignal(SIGHUP, SIG_DFL);
  state.watchingHangUp = false;
  restoreTerminal();
  for (int& fd : state.signalPipe) {
    (void)::close(fd);
    fd = -1;
  }
}

// A hang-up ends the shell the way termination does, through the end of the loop, so the
// terminal is put back; a shell started with hang-ups ignored (under nohup) keeps them ignored.
// A quit signal (Ctrl+\) is ignored, as interactive shells do: by default it would end the
// shell at once with the terminal left raw. Programs started later get it back.
Result<void> LineEditor::watchSignals() {
  if (auto status = handleSignal(SIGINT, onSignal); !status) return status;
  if (auto status = handleSignal(SIGTERM, onSignal); !status) return status;
  if (auto status = handleSignal(SIGQUIT, SIG_IGN); !status) return status;
  if (ignoredAtStart(SIGHUP)) return {};
  state.watchingHangUp = true;
  return handleSignal(SIGHUP, onSignal);
}

void LineEditor::close() {
  state.closed = true;
  const char wake = 0;
  if (::write(state.signalPipe[1], &wake, 1) < 0) return;  // full: a wake-up is pending anyway
}

ReadResult LineEditor::readLine() {
  (void)discardStaleSignals();
  if (state.closed) return {ReadOutcome::EndOfInput, ""};
  state.pendingInterrupt = {};
  state.readingLine = true;
  std::unique_ptr<char, decltype(&std::free)> line(::readline(prompt_.c_str()), &std::free);
  state.readingLine = false;
  // An interrupt that came after the line's last key, before the flag fell, was left in the
  // pipe: it belongs to the command the line runs, as if it had come while that command ran.
  if (line && !state.pendingInterrupt.happened && discardStaleSignals()) state.closed = true;
  if (state.pendingInterrupt.happened) {
    echo("^C\n");
    return {ReadOutcome::Interrupt, std::move(state.pendingInterrupt.text)};
  }
  if (!line) {
    echo(state.closed ? "\n" : "exit\n");
    return {ReadOutcome::EndOfInput, ""};
  }
  std::string text(line.get());
  remember(text);
  return {ReadOutcome::Line, std::move(text)};
}

// Empty lines are not worth recalling and would only push real entries out.
void LineEditor::rememberInMemory(const std::string& line) { add_history(line.c_str()); }

void LineEditor::writeOutput(std::string_view text) { echo(text); }

void LineEditor::writeError(std::string_view text) {
  std::fflush(stdout);
  (void)platform::writeAll(STDERR_FILENO, text);
}

}  // namespace mora::platform
