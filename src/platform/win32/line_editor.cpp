// A plain line reader on the console's own line mode, which gives the console's editing keys
// and its line history of the session. Ctrl+C and Ctrl+D are in the read's control mask, so
// either ends the read at once with the text typed so far; processed input is off while a line
// is read, so Ctrl+C is that key and no interrupt. Every line goes to the history file, but the
// file's earlier entries are not recalled: the console's history cannot be given them.
#include "platform/line_editor.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/fd_io.h"
#include "platform/win32/console_io.h"
#include "platform/win32/wide.h"

namespace mora::platform {
namespace {

constexpr wchar_t kInterruptUnit = 3;  // Ctrl+C
constexpr wchar_t kEndUnit = 4;        // Ctrl+D
constexpr ULONG kWakeUpMask = (1u << kInterruptUnit) | (1u << kEndUnit);
constexpr size_t kReadUnits = 4096;
// The console edits and echoes the line; the user's insert and quick-edit settings stay.
constexpr DWORD kReadingMode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD kKeptModes = ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE;

// The control handler runs on a thread of its own and sees only globals, so the editor's
// run-time state lives here, under one lock.
struct Shared {
  std::mutex lock;
  bool closed = false;
  bool reading = false;      // a line is being read
  bool interrupted = false;  // a Ctrl+C event came while it was
  bool woken = false;        // and the read was told to end
  HANDLE console = nullptr;  // the console it reads, if it reads one
  HANDLE reader = nullptr;   // else the thread that reads a pipe or a file
};
Shared shared;

std::optional<DWORD> inputModeAtStart;
bool handlingControl = false;

// A Ctrl+C key put into the console's input ends the console read in progress through the
// control mask; a read of a pipe or a file is cancelled.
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
  std::wstring text;
};

bool endsLine(const std::wstring& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0;
}

// Reads until the line ends or a key of the control mask comes. Ctrl+D on an empty line is the
// end of input; with text, it is taken out and the console goes on editing that text (handed
// back as the read's initial characters, which it returns with the rest).
Typed typeLine(HANDLE console) {
  std::wstring line;
  size_t handedBack = 0;
  for (;;) {
    std::wstring units(kReadUnits, L'\0');
    handedBack = std::min(handedBack, kReadUnits);
    line.copy(units.data(), handedBack, line.size() - handedBack);
    line.resize(line.size() - handedBack);
    CONSOLE_READCONSOLE_CONTROL control{sizeof control, static_cast<ULONG>(handedBack),
                                        kWakeUpMask, 0};
    DWORD n = 0;
    if (!::ReadConsoleW(console, units.data(), kReadUnits, &n, &control)) {
      return {ReadOutcome::EndOfInput, {}};  // the console has gone
    }
    line.append(units, 0, n);
    handedBack = 0;
    const size_t key = line.find_first_of(std::wstring{kInterruptUnit, kEndUnit});
    if (key == std::wstring::npos) {
      if (!endsLine(line)) continue;  // longer than the buffer: the console gives the rest next
      line.resize(line.size() - 2);
      return {ReadOutcome::Line, std::move(line)};
    }
    const wchar_t pressed = line[key];
    line.erase(key, 1);
    if (pressed == kInterruptUnit) return {ReadOutcome::Interrupt, std::move(line)};
    if (line.empty()) return {ReadOutcome::EndOfInput, {}};
    handedBack = line.size();
  }
}

// A line of a pipe or a file, read a byte at a time so that nothing after it is taken from the
// commands that read standard input later. A carriage return before the line feed goes too.
Typed streamLine() {
  std::string line;
  for (;;) {
    char byte = 0;
    const long n = readSome(standardInput(), &byte, 1);
    if (n == -static_cast<long>(ERROR_OPERATION_ABORTED)) {
      return {ReadOutcome::Interrupt, win32::toWide(line)};
    }
    if (n <= 0 && line.empty()) return {ReadOutcome::EndOfInput, {}};
    if (n <= 0 || byte == '\n') break;
    line.push_back(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return {ReadOutcome::Line, win32::toWide(line)};
}

// Code point 26 is also the byte 26 (UTF-8 never uses it inside a longer sequence), so
// filtering bytes filters code points.
std::string filtered(const std::wstring& text) {
  std::string line = win32::fromWide(text);
  line.erase(std::remove_if(line.begin(), line.end(),
                            [](char c) { return !filterInput(static_cast<unsigned char>(c)).keep; }),
             line.end());
  return line;
}

// The reading thread, for a read of a pipe or a file to be cancelled by.
HANDLE currentThread() {
  HANDLE thread = nullptr;
  (void)::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                          &thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  return thread;
}

// Reads one line with the console in reading mode, and puts its mode back after.
Typed typeWithReadingMode(HANDLE console) {
  DWORD mode = 0;
  (void)::GetConsoleMode(console, &mode);
  (void)::SetConsoleMode(console, kReadingMode | (mode & kKeptModes));
  Typed typed = typeLine(console);
  (void)::SetConsoleMode(console, mode);
  return typed;
}

struct Outcome {
  Typed typed;
  bool closed;
};

// One read, with the state the control handler sees kept in step. A Ctrl+C event that came
// after the line's last key belongs to the command the line runs, as if it had come while that
// command ran; the key put in for it, which the read did not take, is dropped from the console
// with whatever was typed after it.
Outcome readTyped() {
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
  Typed typed = console ? typeWithReadingMode(input) : streamLine();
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
  if (inputModeAtStart) return;
  DWORD mode = 0;
  if (::GetConsoleMode(win32::handleOf(standardInput()), &mode)) inputModeAtStart = mode;
  std::atexit(restoreTerminal);
}

}  // namespace

std::string lineEditorVersion() { return "the Windows console's line input"; }

void restoreTerminal() {
  if (inputModeAtStart) (void)::SetConsoleMode(win32::handleOf(standardInput()), *inputModeAtStart);
}

// The entries are loaded for the file's sake (made when missing, cut back when long); the
// console's own history holds this session's lines only.
HostResult<std::unique_ptr<LineEditor>> LineEditor::open(HostResult<std::string> historyPath) {
  std::unique_ptr<LineEditor> editor(new LineEditor());
  (void)editor->loadHistory(std::move(historyPath));
  {
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.closed = false;
  }
  rememberInputMode();
  return editor;
}

LineEditor::~LineEditor() {
  close();
  if (handlingControl) (void)::SetConsoleCtrlHandler(onControl, FALSE);
  handlingControl = false;
  restoreTerminal();
}

HostStatus LineEditor::watchSignals() {
  if (!::SetConsoleCtrlHandler(onControl, TRUE)) {
    return systemError("SetConsoleCtrlHandler", static_cast<int>(::GetLastError()));
  }
  handlingControl = true;
  return std::nullopt;
}

void LineEditor::close() { closeEditor(); }

ReadResult LineEditor::readLine() {
  {
    std::lock_guard<std::mutex> guard(shared.lock);
    if (shared.closed) return {ReadOutcome::EndOfInput, ""};
  }
  writeOutput(prompt_);
  Outcome read = readTyped();
  if (read.typed.outcome == ReadOutcome::Interrupt && !read.closed) {
    writeOutput("^C\n");
    return {ReadOutcome::Interrupt, filtered(read.typed.text)};
  }
  if (read.typed.outcome != ReadOutcome::Line) {
    writeOutput(read.closed ? "\n" : "exit\n");
    return {ReadOutcome::EndOfInput, ""};
  }
  std::string text = filtered(read.typed.text);
  remember(text);
  return {ReadOutcome::Line, std::move(text)};
}

// Empty lines are not worth recalling and would only push real entries out.
void LineEditor::remember(const std::string& line) {
  if (line.empty() || !history_) return;
  if (auto err = history_->append(line)) writeError(err->text + "\n");
}

void LineEditor::writeOutput(std::string_view text) { (void)writeStandardOutput(text); }

void LineEditor::writeError(std::string_view text) { (void)writeStandardError(text); }

}  // namespace mora::platform
