#include "platform/win32/rules/completion_rules.h"

#include <algorithm>

#include "core/unicode.h"
#include "core/utf8.h"
#include "platform/win32/rules/path_rules.h"

namespace mora::platform::win32 {
namespace {

constexpr size_t kColumnGap = 2;

// Lower-casing maps each code point to one code point, so positions agree with the original.
std::u32string comparable(std::string_view text, bool ignoreCase) {
  return fromUtf8(ignoreCase ? lowerText(text) : std::string(text));
}

std::string commonBeginning(const std::vector<CompletionCandidate>& candidates, bool ignoreCase) {
  const std::u32string first = fromUtf8(candidates.front().word);
  const std::u32string firstCompared = comparable(candidates.front().word, ignoreCase);
  size_t length = firstCompared.size();
  for (const CompletionCandidate& c : candidates) {
    const std::u32string other = comparable(c.word, ignoreCase);
    const auto differs = std::mismatch(firstCompared.begin(), firstCompared.begin() + length,
                                       other.begin(), other.end());
    length = static_cast<size_t>(differs.first - firstCompared.begin());
  }
  return toUtf8(std::u32string_view(first).substr(0, length));
}

}  // namespace

size_t completionWordStart(std::string_view line, std::string_view wordBreaks) {
  const size_t last = line.find_last_of(wordBreaks);
  return last == std::string_view::npos ? 0 : last + 1;
}

std::vector<CompletionCandidate> fileCandidates(std::string_view word,
                                                const std::vector<DirectoryEntry>& entries) {
  const PathParts parts = splitPath(word);
  const std::string prefix = lowerText(parts.file);
  std::vector<CompletionCandidate> found;
  for (const DirectoryEntry& entry : entries) {
    if (!lowerText(entry.name).starts_with(prefix)) continue;
    std::string shown = entry.name;
    if (entry.directory) shown.push_back('\\');
    found.push_back({parts.dir + shown, shown, entry.directory});
  }
  return found;
}

std::string completedWord(const CompletionMatches& matches) {
  if (matches.candidates.empty()) return {};
  if (matches.candidates.size() == 1) {
    const CompletionCandidate& only = matches.candidates.front();
    return only.directory ? only.word : only.word + " ";
  }
  return commonBeginning(matches.candidates, matches.ignoreCase);
}

std::string completionListing(const std::vector<CompletionCandidate>& candidates, size_t width) {
  size_t widest = 0;
  for (const CompletionCandidate& c : candidates) widest = std::max(widest, displayWidth(c.shown));
  const size_t columnWidth = widest + kColumnGap;
  const size_t columns = std::max<size_t>(1, (width + kColumnGap) / columnWidth);
  const size_t rows = (candidates.size() + columns - 1) / columns;
  std::string listing;
  for (size_t row = 0; row < rows; ++row) {
    for (size_t i = row; i < candidates.size(); i += rows) {
      const std::string& shown = candidates[i].shown;
      listing += shown;
      if (i + rows < candidates.size()) listing.append(columnWidth - displayWidth(shown), ' ');
    }
    listing.push_back('\n');
  }
  return listing;
}

}  // namespace mora::platform::win32
