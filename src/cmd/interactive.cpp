#include "cmd/interactive.h"

#include <fmt/format.h>

#include "cmd/completion.h"
#include "core/parser/parser.h"
#include "core/runtime/interpreter/state.h"
#include "core/unicode.h"
#include "core/utf8.h"
#include "platform/env.h"
#include "platform/fd_io.h"
#include "platform/fs.h"
#include "platform/line_completion.h"
#include "platform/line_editor.h"
#include "platform/path.h"

namespace mora {
namespace {

constexpr std::string_view kHistoryFileName = ".mora_hist";
constexpr std::string_view kStartupFileName = ".morarc";
constexpr std::string_view kDefaultPrompt = ">>> ";
constexpr std::string_view kContinuationPrompt = "... ";
// The characters that end a word for completion: blanks, quotes and the language's
// punctuation. "$" and ":" stay inside, so "$env:PA" is one word.
constexpr std::string_view kWordBreaks = " \t\n\"'|;{}()[]=,<>&";

std::u32string withoutTrailingSpace(std::string_view line) {
  std::u32string text = fromUtf8(line);
  while (!text.empty() && isWhiteSpace(text.back())) text.pop_back();
  return text;
}

enum class Gathered { Complete, Abandoned, EndOfInput };

class InteractiveLoop {
 public:
  InteractiveLoop(State& st, platform::LineEditor& editor)
      : st_(st), editor_(editor), lastResult_(st.EmptyString) {}

  void run() {
    for (;;) {
      editor_.setPrompt(getPrompt(st_));
      // Only now: running Get-Prompt must not change what $_ reads.
      st_.lastInput = lastResult_;
      platform::ReadResult read = editor_.readLine();
      if (read.outcome == platform::ReadOutcome::EndOfInput) return;
      if (read.outcome == platform::ReadOutcome::Interrupt) {
        if (read.text.empty()) return;
        continue;
      }
      std::u32string input = withoutTrailingSpace(read.text);
      const Gathered gathered = gatherContinuation(input);
      if (gathered == Gathered::EndOfInput) return;
      if (gathered == Gathered::Complete) runInput(input);
    }
  }

 private:
  // Asks for more lines while the input is unfinished. Ctrl+C on an empty continuation line
  // abandons the whole input; Ctrl+C with text drops just that line.
  Gathered gatherContinuation(std::u32string& input) {
    while (IsIncomplete(input)) {
      editor_.setPrompt(std::string(kContinuationPrompt));
      platform::ReadResult read = editor_.readLine();
      if (read.outcome == platform::ReadOutcome::EndOfInput) return Gathered::EndOfInput;
      if (read.outcome == platform::ReadOutcome::Interrupt) {
        if (read.text.empty()) return Gathered::Abandoned;
        continue;
      }
      input.push_back(U'\n');
      input += withoutTrailingSpace(read.text);
    }
    return Gathered::Complete;
  }

  void runInput(const std::u32string& input) {
    ExecResult result = st_.Execute(input);
    // An error returns before the counter moves: success, error, success fills _:1 and then _:2,
    // with no gap.
    if (result.error) {
      editor_.writeError(result.error->String() + "\n");
      return;
    }
    st_.Set(fmt::format("_:{}", counter_++), result.value);
    lastResult_ = result.value;
    print(result.value);
  }

  void print(const ValueRef& v) {
    if (v.get() == st_.EmptyString.get()) return;
    if (v->IsString()) {
      if (!v->text().empty()) editor_.writeOutput(std::string(v->text()) + "\n");
      return;
    }
    editor_.writeOutput(st_.Pretty(v) + "\n");
  }

  State& st_;
  platform::LineEditor& editor_;
  long counter_ = 1;
  ValueRef lastResult_;
};

Result<std::string> historyPath() {
  auto home = platform::homeDirectory();
  if (!home) return home;
  return platform::childPath(home.value(), kHistoryFileName);
}

void writeErrorLine(std::string_view text) {
  (void)platform::writeStandardError(fmt::format("{}\n", text));
}

// The user's own definitions, aliases, prompt and variables. A failure in the file is reported
// like a failed script's, and the shell starts all the same with what the file did before it.
// Without a home directory there is no start-up file to run.
void runStartupFile(State& st, platform::LineEditor& editor) {
  auto home = platform::homeDirectory();
  if (!home) return;
  const std::string path = platform::childPath(home.value(), kStartupFileName);
  auto info = platform::existingFileInfo(path);
  if (info && !info.value()) return;
  if (!info) {
    editor.writeError(fmt::format("{}: {}\n", path, info.error()));
    return;
  }
  ExecResult result = st.ExecutePath(path);
  if (result.error) editor.writeError(fmt::format("{}: {}\n", path, result.error->String()));
}

// File names are left to the editor's own completion.
platform::CompletionSource completionSource(Completer& completer) {
  return
      [&completer](std::string_view line, size_t start) -> std::optional<std::vector<std::string>> {
        const WordKind kind = classifyWord(line, start);
        if (kind == WordKind::FileName) return std::nullopt;
        return completer.candidates(kind, line.substr(start));
      };
}

}  // namespace

std::string getPrompt(State& st) {
  if (st.IsDefined("Get-Prompt")) {
    ExecResult result = st.Execute(U"Get-Prompt");
    // Making the text can fail too (a value that contains itself); that is a failing prompt.
    try {
      if (!result.error) return result.value->ToString();
    } catch (const RtThrow&) {
    }
  }
  return std::string(kDefaultPrompt);
}

int runInteractive(State& st) {
  auto editor = platform::LineEditor::open(historyPath());
  if (!editor) {
    writeErrorLine(editor.error());
    return 1;
  }
  // A shell without its history is still a working shell: say so once, and go on.
  if (const auto& saved = editor.value()->historySaved(); !saved) {
    writeErrorLine(fmt::format("history kept in memory only: {}", saved.error()));
  }
  if (auto status = editor.value()->watchSignals(); !status) {
    writeErrorLine(status.error());
    return 1;
  }
  Completer completer(st);
  platform::LineCompletion completion(std::string(kWordBreaks), completionSource(completer));
  runStartupFile(st, *editor.value());
  InteractiveLoop(st, *editor.value()).run();
  editor.value()->close();
  return 0;
}

}  // namespace mora
