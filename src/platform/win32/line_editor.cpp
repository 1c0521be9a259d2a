// The line editor of the Windows console: keys read with ReadConsoleInputW, the line drawn
// with the console's cursor calls (console_line_reader.h), and the editing itself in the pure
// rules/line_session.h. Processed input is off while a line is read, so Ctrl+C is that key and
// no interrupt. Lines from a pipe or a file are read as they are, without editing.
#include "platform/line_editor.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

#include "platform/fd_io.h"
#include "platform/win32/completion_lookup.h"
#include "platform/win32/console_io.h"
#include "platform/win32/console_line_reader.h"
#include "platform/win32/editor_state.h"

namespace mora::platform {

win32::EditorState win32::editorState;

namespace {

constexpr wchar_t kInterruptUnit = 3;  // Ctrl+C
// Keys only, with the window's size changes; the user's quick-edit setting stays.
constexpr DWORD kReadingMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD kKeptModes = ENABLE_QUICK_EDIT_MODE;

win32::EditorState& state = win32::editorState;
win32::EditorState::Shared& shared = state.shared;

// A Ctrl+C key put into the console's input ends the console read in progress; a read of a
// pipe or a file is cancelled.
void wakeReader() {
  shared.woken = true;
  if (shared.reader != nullptr) {
    (void)::CancelSynchronousIo(shared.reader);
    return;
  }
  INPUT_RECORD key{};
  key.EventType = KEY_EVENT;
  key.Event.KeyEvent.bKeyDown = TRUE;
  key.Event.KeyEvent.wRepeatCount = 1;
  key.Event.KeyEvent.wVirtualKeyCode = 'C';
  key.Event.KeyEvent.uChar.UnicodeChar = kInterruptUnit;
  key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  (void)::WriteConsoleInputW(shared.console, &key, 1, &written);
}

void closeEditor() {
  std::lock_guard<std::mutex> guard(shared.lock);
  shared.closed = true;
  if (shared.reading && !shared.woken) wakeReader();
}

bool editorClosed() {
  std::lock_guard<std::mutex> guard(shared.lock);
  return shared.closed;
}

// A Ctrl+C key the read took, the one put in for a Ctrl+C event among them, has had its effect
// (an interrupt, or a search given up) and leaves nothing for the command the line runs.
void interruptTaken() {
  std::lock_guard<std::mutex> guard(shared.lock);
  shared.interrupted = shared.woken = false;
}

// A Ctrl+C event while a line is read counts as the key (the console gives it as an event when
// something else sent it, and wine always does); at any other time, and Ctrl+Break, closing
// the console, logging off or shutting down at any time, the shell ends at its next prompt. The
// last three end the process when the handler returns, so it waits for the loop to end first
// (the system ends the process after a few seconds anyway).
BOOL WINAPI onControl(DWORD event) {
  if (event == CTRL_C_EVENT) {
    std::lock_guard<std::mutex> guard(shared.lock);
    if (shared.reading) {
      shared.interrupted = true;
      if (!shared.woken) wakeReader();
      return TRUE;
    }
  }
  closeEditor();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::Sleep(INFINITE);
  }
  return TRUE;
}

struct Typed {
  ReadOutcome outcome;
  std::string text;
};

ReadOutcome outcomeOf(win32::ReadEnd end) {
  switch (end) {
    case win32::ReadEnd::Line: return ReadOutcome::Line;
    case win32::ReadEnd::Interrupt: return ReadOutcome::Interrupt;
    case win32::ReadEnd::EndOfInput: break;
  }
  return ReadOutcome::EndOfInput;
}

// Edits one line with the console in reading mode, and puts its mode back after.
Typed editLine(HANDLE console, const std::string& prompt) {
  DWORD mode = 0;
  (void)::GetConsoleMode(console, &mode);
  (void)::SetConsoleMode(console, kReadingMode | (mode & kKeptModes));
  win32::ConsoleLine line =
      win32::readConsoleLine({console, ::GetStdHandle(STD_OUTPUT_HANDLE), prompt, state.recalled,
                              win32::lookUpCompletions, editorClosed, interruptTaken},
                             state.memory);
  (void)::SetConsoleMode(console, mode);
  return {outcomeOf(line.end), std::move(line.text)};
}

// A line of a pipe or a file, read a byte at a time so that nothing after it is taken from the
// commands that read standard input later. A carriage return before the line feed goes too.
// Code point 26 is also the byte 26 (UTF-8 never uses it inside a longer sequence), so
// filtering bytes filters code points.
Typed streamLine(const std::string& prompt) {
  (void)writeStandardOutput(prompt);
  std::string line;
  for (;;) {
    char byte = 0;
    const auto n = readSome(standardInput(), &byte, 1);
    const bool aborted = !n && n.error().code == static_cast<int>(ERROR_OPERATION_ABORTED);
    if (aborted) return {ReadOutcome::Interrupt, line};
    const bool gotByte = n && n.value() > 0;
    if (!gotByte && line.empty()) return {ReadOutcome::EndOfInput, {}};
    if (!gotByte || byte == '\n') break;
    if (filterInput(static_cast<unsigned char>(byte)).keep) line.push_back(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return {ReadOutcome::Line, line};
}

// The reading thread, for a read of a pipe or a file to be cancelled by.
HANDLE currentThread() {
  HANDLE thread = nullptr;
  (void)::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                          &thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  return thread;
}

struct Outcome {
  Typed typed;
  bool closed;
};

// One read, with the state the control handler sees kept in step. A Ctrl+C event that came
// after the line's last key belongs to the command the line runs, as if it had come while that
// command ran; the key put in for it, which the read did not take, is dropped from the console
// with whatever was typed after it.
Outcome readTyped(const std::string& prompt) {
  const HANDLE input = win32::handleOf(standardInput());
  const bool console = win32::isConsole(input);
  {
    std::lock_guard<std::mutex> guard(shared.lock);
    if (shared.closed) return {{ReadOutcome::EndOfInput, {}}, true};
    shared.reading = true;
    shared.interrupted = shared.woken = false;
    shared.console = console ? input : nullptr;
    shared.reader = console ? nullptr : currentThread();
  }
  Typed typed = console ? editLine(input, prompt) : streamLine(prompt);
  std::lock_guard<std::mutex> guard(shared.lock);
  shared.reading = false;
  if (shared.interrupted && typed.outcome == ReadOutcome::Line) shared.closed = true;
  if (shared.woken && console && typed.outcome != ReadOutcome::Interrupt) {
    (void)::FlushConsoleInputBuffer(input);
  }
  if (shared.reader != nullptr) (void)::CloseHandle(shared.reader);
  shared.console = shared.reader = nullptr;
  return {std::move(typed), shared.closed};
}

void rememberInputMode() {
  if (state.inputModeAtStart) return;
  DWORD mode = 0;
  if (::GetConsoleMode(win32::handleOf(standardInput()), &mode)) state.inputModeAtStart = mode;
  std::atexit(restoreTerminal);
}

}  // namespace

std::string lineEditorVersion() { return "its own console line editor"; }

void restoreTerminal() {
  if (!state.inputModeAtStart) return;
  (void)::SetConsoleMode(win32::handleOf(standardInput()), *state.inputModeAtStart);
}

Result<std::unique_ptr<LineEditor>> LineEditor::open(Result<std::string> historyPath) {
  std::unique_ptr<LineEditor> editor(new LineEditor());
  state.recalled = editor->loadHistory(std::move(historyPath));
  {
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.closed = false;
  }
  rememberInputMode();
  return editor;
}

LineEditor::~LineEditor() {
  close();
  if (state.handlingControl) (void)::SetConsoleCtrlHandler(onControl, FALSE);
  state.handlingControl = false;
  restoreTerminal();
}

Result<void> LineEditor::watchSignals() {
  if (!::SetConsoleCtrlHandler(onControl, TRUE)) {
    return systemError("SetConsoleCtrlHandler", static_cast<int>(::GetLastError()));
  }
  state.handlingControl = true;
  return {};
}

void LineEditor::close() { closeEditor(); }

ReadResult LineEditor::readLine() {
  if (editorClosed()) return {ReadOutcome::EndOfInput, ""};
  Outcome read = readTyped(prompt_);
  if (read.typed.outcome == ReadOutcome::Interrupt && !read.closed) {
    writeOutput("^C\n");
    return {ReadOutcome::Interrupt, std::move(read.typed.text)};
  }
  if (read.typed.outcome != ReadOutcome::Line) {
    writeOutput(read.closed ? "\n" : "exit\n");
    return {ReadOutcome::EndOfInput, ""};
  }
  remember(read.typed.text);
  return {ReadOutcome::Line, std::move(read.typed.text)};
}

// Empty lines are not worth recalling and would only push real entries out.
void LineEditor::rememberInMemory(const std::string& line) {
  state.recalled.push_back(line);
  if (state.recalled.size() > kHistoryLimit) state.recalled.erase(state.recalled.begin());
}

void LineEditor::writeOutput(std::string_view text) { (void)writeStandardOutput(text); }

void LineEditor::writeError(std::string_view text) { (void)writeStandardError(text); }

}  // namespace mora::platform
