#include "platform/line_editor.h"

#include "platform/fd_io.h"

// Placeholder until the Windows console layer is written: lines read from standard input.
namespace mora::platform {

FilteredInput filterInput(char32_t r) { return {r, r != 26}; }

std::string lineEditorVersion() { return "none"; }

void restoreTerminal() {}

HostResult<std::unique_ptr<LineEditor>> LineEditor::open(HostResult<std::string>) {
  return std::unique_ptr<LineEditor>(new LineEditor());
}

LineEditor::~LineEditor() = default;

HostStatus LineEditor::watchSignals() { return std::nullopt; }

void LineEditor::close() {}

ReadResult LineEditor::readLine() {
  (void)writeStandardOutput(prompt_);
  std::string line;
  for (;;) {
    std::string c;
    if (readStandardInputChunk(c, 1) <= 0)
      return line.empty() ? ReadResult{ReadOutcome::EndOfInput, ""}
                          : ReadResult{ReadOutcome::Line, line};
    if (c == "\n") return {ReadOutcome::Line, line};
    if (c != "\r") line += c;
  }
}

void LineEditor::remember(const std::string&) {}

std::vector<std::string> LineEditor::loadHistory(HostResult<std::string>) { return {}; }

void LineEditor::writeOutput(std::string_view text) { (void)writeStandardOutput(text); }

void LineEditor::writeError(std::string_view text) { (void)writeStandardError(text); }

}  // namespace mora::platform
