// What a word typed at the prompt may be completed to: command names where a command starts,
// variable names after "$", file names elsewhere. Nothing here knows the line editor, so the
// rules can be tested on their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mora {

class State;

enum class WordKind { Command, Variable, FileName };

// The kind of the word that starts at byte `start` of `line` (the line up to the cursor).
WordKind classifyWord(std::string_view line, size_t start);

// The programs on a search path, scanned again only when the path's text or the modification
// time of one of its directories has changed since the last scan: with thousands of programs
// the scan is what a completion would otherwise spend its time on.
class ProgramNames {
 public:
  // Sorted, without repeats. `searchPath` is PATH's value.
  const std::vector<std::string>& on(const std::string& searchPath);

 private:
  using Stamps = std::vector<std::optional<int64_t>>;
  static Stamps stampsOf(const std::vector<std::string>& dirs);
  void scan(const std::vector<std::string>& dirs);

  bool scanned_ = false;
  std::string searchPath_;
  Stamps stamps_;
  std::vector<std::string> names_;
};

class Completer {
 public:
  explicit Completer(State& st) : st_(st) {}

  // Every completion of `word` (the word's text up to the cursor) as a word of this kind,
  // sorted and without repeats; none for file names, which the line editor completes itself.
  std::vector<std::string> candidates(WordKind kind, std::string_view word);

 private:
  std::vector<std::string> commandNames(std::string_view prefix);
  std::vector<std::string> variableNames(std::string_view prefix);

  State& st_;
  ProgramNames programs_;
};

}  // namespace mora
