#include "platform/history_search.h"

#include "core/unicode.h"
#include "core/utf8.h"

namespace mora::platform {
namespace {

// Byte offset of the code point numbered `index` in `text`.
size_t byteOffsetOfCodePoint(std::string_view text, size_t index) {
  for (const CodePoint& cp : CodePoints(text, IllFormed::KeepByte)) {
    if (index-- == 0) return cp.offset;
  }
  return text.size();
}

// Lower-casing maps every code point to exactly one code point (invalid bytes each to one
// U+FFFD), so a position in the lowered text is the same code point count in the original.
std::optional<size_t> findInEntry(std::string_view entry, std::u32string_view loweredQuery) {
  const std::u32string lowered = fromUtf8(lowerText(entry));
  const size_t at = lowered.find(loweredQuery);
  if (at == std::u32string::npos) return std::nullopt;
  return byteOffsetOfCodePoint(entry, at);
}

}  // namespace

std::optional<HistoryMatch> findIgnoringCase(const std::vector<std::string>& entries,
                                             std::string_view query, long start, int step) {
  const std::u32string loweredQuery = fromUtf8(lowerText(query));
  for (long i = start; i >= 0 && i < static_cast<long>(entries.size()); i += step) {
    if (auto offset = findInEntry(entries[i], loweredQuery)) {
      return HistoryMatch{static_cast<size_t>(i), *offset};
    }
  }
  return std::nullopt;
}

}  // namespace mora::platform
