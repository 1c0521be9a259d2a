#include "cmd/completion.h"

#include <algorithm>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/interpreter/state.h"
#include "platform/env.h"
#include "platform/path.h"
#include "platform/programs.h"
#include "platform/search_path.h"

namespace mora {
namespace {

constexpr char kVariableSigil = '$';
constexpr std::string_view kEnvPrefix = "env:";
// What a value, and so a command call, may follow: a pipe, a statement's end, an opening
// bracket or block, a list's comma, an assignment; and the keywords a pipeline follows.
constexpr std::string_view kCommandStarters = "|;{([,=\n";
constexpr std::string_view kPipelineKeywords[] = {"if",      "elif",   "while",
                                                  "foreach", "return", "try"};

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

template <typename Names>
void addMatching(std::vector<std::string>& out, const Names& names, std::string_view prefix) {
  for (const auto& name : names) {
    if (startsWith(name, prefix)) out.emplace_back(name);
  }
}

// The names of a sorted list that start with the prefix, found without looking at the others.
void addMatchingSorted(std::vector<std::string>& out, const std::vector<std::string>& sorted,
                       std::string_view prefix) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix,
                             [](const std::string& a, std::string_view b) { return a < b; });
  for (; it != sorted.end() && startsWith(*it, prefix); ++it) out.push_back(*it);
}

void sortUnique(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace

WordKind classifyWord(std::string_view line, size_t start) {
  const std::string_view word = line.substr(std::min(start, line.size()));
  if (!word.empty() && word.front() == kVariableSigil) return WordKind::Variable;
  if (platform::containsSeparator(word)) return WordKind::FileName;
  const std::string_view before = line.substr(0, start);
  const size_t last = before.find_last_not_of(" \t");
  if (last == std::string_view::npos) return WordKind::Command;
  if (kCommandStarters.find(before[last]) != std::string_view::npos) return WordKind::Command;
  const size_t blank = before.find_last_of(" \t;|{(", last);
  const std::string_view previous = before.substr(blank + 1, last - blank);
  for (std::string_view keyword : kPipelineKeywords)
    if (previous == keyword) return WordKind::Command;
  return WordKind::FileName;
}

const std::vector<std::string>& ProgramNames::on(const std::string& searchPath) {
  const std::vector<std::string> dirs = platform::searchPathDirectories(searchPath);
  Stamps stamps = stampsOf(dirs);
  if (scanned_ && searchPath == searchPath_ && stamps == stamps_) return names_;
  scan(dirs);
  scanned_ = true;
  searchPath_ = searchPath;
  stamps_ = std::move(stamps);
  return names_;
}

ProgramNames::Stamps ProgramNames::stampsOf(const std::vector<std::string>& dirs) {
  Stamps stamps;
  for (const std::string& dir : dirs) stamps.push_back(platform::modificationStamp(dir));
  return stamps;
}

// A directory that cannot be read holds no programs the shell could start either.
void ProgramNames::scan(const std::vector<std::string>& dirs) {
  names_.clear();
  for (const std::string& dir : dirs) {
    auto names = platform::programNames(dir);
    if (!names) continue;
    names_.insert(names_.end(), names.value().begin(), names.value().end());
  }
  sortUnique(names_);
}

std::vector<std::string> Completer::candidates(WordKind kind, std::string_view word) {
  std::vector<std::string> found;
  if (kind == WordKind::Command) found = commandNames(word);
  if (kind == WordKind::Variable && !word.empty()) found = variableNames(word.substr(1));
  sortUnique(found);
  return found;
}

std::vector<std::string> Completer::commandNames(std::string_view prefix) {
  std::vector<std::string> found;
  addMatching(found, builtinNames(), prefix);
  addMatching(found, builtinAliasNames(), prefix);
  for (const auto& [name, def] : st_.defs) {
    if (startsWith(name, prefix)) found.push_back(name);
  }
  for (const auto& [alias, target] : st_.synonyms) {
    if (startsWith(alias, prefix)) found.push_back(alias);
  }
  addMatchingSorted(found, programs_.on(platform::getEnv("PATH").value_or("")), prefix);
  return found;
}

std::vector<std::string> Completer::variableNames(std::string_view prefix) {
  std::vector<std::string> found;
  const std::string sigil(1, kVariableSigil);
  for (const auto& [name, value] : st_.globals->entries) {
    if (startsWith(name, prefix)) found.push_back(sigil + name);
  }
  for (const std::string& name : platform::environmentNames()) {
    const std::string full = std::string(kEnvPrefix) + name;
    if (startsWith(full, prefix)) found.push_back(sigil + full);
  }
  return found;
}

}  // namespace mora
