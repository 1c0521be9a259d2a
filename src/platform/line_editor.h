// The interactive line editor the shell reads its commands with: a history file, a changeable
// prompt, an input filter that drops Ctrl+Z, case-insensitive history search, and reads that
// end in a line, an interrupt (Ctrl+C, with the text typed so far) or end of input. The POSIX
// host builds it on GNU readline; the Windows host edits the line itself, key by key, at the
// console.
//
// The editor owns the process's terminal state, so at most one editor exists at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/history_file.h"
#include "platform/host_error.h"

namespace mora::platform {

// Code point 26 (Ctrl+Z) never reaches the editor; everything else passes unchanged.
struct FilteredInput {
  char32_t codePoint;
  bool keep;
};
FilteredInput filterInput(char32_t r);

enum class ReadOutcome { Line, Interrupt, EndOfInput };

struct ReadResult {
  ReadOutcome outcome;
  std::string text;  // the line, or what was typed before the interrupt
};

class LineEditor {
 public:
  // Loads the history file, creating it when missing. Without a file (no path could be made,
  // or the file cannot be used) the history lives in memory only and historySaved() says
  // why; a file that can be read but not written still gives its entries.
  static Result<std::unique_ptr<LineEditor>> open(Result<std::string> historyPath);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }

  const Result<void>& historySaved() const { return historySaved_; }

  // Every line read goes to the history and its file at once.
  ReadResult readLine();

  // After this every read, including one in progress, reports end of input.
  void close();

  // From now on the interrupt, termination and hang-up signals close the editor; while a line
  // is read an interrupt is the Ctrl+C key instead.
  Result<void> watchSignals();

  // The shell's output and error streams, kept in step with what the editor has drawn.
  void writeOutput(std::string_view text);
  void writeError(std::string_view text);

 private:
  // The entries kept, 500: the length readline's own history-size defaults to.
  static constexpr size_t kHistoryLimit = 500;

  LineEditor() = default;
  // Opens the history file at `path` and gives its entries; without one, historySaved()
  // says why.
  std::vector<std::string> loadHistory(Result<std::string> path);
  // Keeps a line read in the history, in memory (the host's part) and in the history file.
  void remember(const std::string& line);
  void rememberInMemory(const std::string& line);

  std::optional<HistoryFile> history_;  // none while the history lives in memory only
  Result<void> historySaved_;
  std::string prompt_ = ">>> ";
};

// The editor library and its version, as --version names it.
std::string lineEditorVersion();

// Puts the terminal back the way the shell found it; safe to call at any time, any number of
// times. Registered to run at process exit once an editor exists, so commands that end the
// process directly leave a usable terminal.
void restoreTerminal();

}  // namespace mora::platform
