// Regular-expression commands. Each call compiles its pattern afresh.
#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/lib/regex_engine.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

// Matches, replaces, splits and finds text by regular expression, with positions counted as byte
// offsets. Each command turns its arguments into text, compiles the pattern or fails with the
// compiler's message, and then walks the matches from left to right. Splitting and finding first
// collect whole-match spans, while replacing builds its output during the walk because it also
// needs the groups. This value stands for no limit on the number of matches.
constexpr int64_t kAllMatches = -1;

Regex compileOrFail(State& st, const std::string& pattern) {
  auto compiled = Regex::compile(pattern);
  if (!compiled) st.fail(compiled.error());
  return std::move(compiled.value());
}

// Keeps only group 0, the whole match, and drops the other groups. No match gives an empty vector.
std::vector<MatchSpan> wholeMatches(const Regex& re, std::string_view text, int64_t limit) {
  std::vector<MatchSpan> spans;
  re.forEachMatch(text, limit, false, [&](const MatchGroups& m) { spans.push_back(m[0]); });
  return spans;
}

// Spans are half-open, so the length is end minus start. The text is copied, which lets the value
// outlive the string it was cut from.
ValueRef substringValue(std::string_view text, const MatchSpan& span) {
  return Value::newString(std::string(text.substr(span.start, span.end - span.start)));
}

ValueRef offsetPair(const MatchSpan& span) {
  return Value::newList(
      {NewInteger(static_cast<int64_t>(span.start)), NewInteger(static_cast<int64_t>(span.end))});
}

ValueRef cmdRegexpMatch(State& st, const Args& args, const Params&) {
  const Regex re = compileOrFail(st, args[1]->ToString());
  return st.Bool(re.matchesIn(args[0]->ToString()));
}

ValueRef cmdRegexpReplace(State& st, const Args& args, const Params&) {
  const std::string text = args[0]->ToString();
  const Regex re = compileOrFail(st, args[1]->ToString());
  const std::string tmpl = args[2]->ToString();
  std::string out;
  // Marks the end of the source text already handled. Replacing X by - in aXbX copies a, adds -,
  // moves the mark to 2, copies b, adds - and ends with an empty tail, giving a-b-.
  size_t copiedUpTo = 0;
  re.forEachMatch(text, kAllMatches, true, [&](const MatchGroups& m) {
    out.append(text, copiedUpTo, m[0].start - copiedUpTo);
    out += re.expand(tmpl, text, m);
    copiedUpTo = m[0].end;
  });
  // Adds what follows the last match, or the entire text when nothing matched.
  out.append(text, copiedUpTo);
  return Value::newString(std::move(out));
}

// The piece limit: :Count as an integer, -1 (no limit) when absent or given as a bare flag.
int64_t pieceLimit(const Params& params) {
  const ValueRef count = params.get("Count");
  return count ? argInteger(count) : kAllMatches;
}

ValueRef cmdRegexpSplit(State& st, const Args& args, const Params& params) {
  const std::string text = args[0]->ToString();
  const std::string pattern = args[1]->ToString();
  const Regex re = compileOrFail(st, pattern);
  const int64_t n = pieceLimit(params);
  // A limit of zero asks for no pieces. Negative limits pass on and mean unlimited.
  if (n == 0) return Value::newList();
  // Empty text gives one empty piece, except with an empty pattern, which gives an empty list
  // further down.
  if (!pattern.empty() && text.empty()) return Value::newList({st.EmptyString});
  std::vector<ValueRef> pieces;
  size_t pieceStart = 0;
  size_t lastMatchStart = 0;
  for (const MatchSpan& match : wholeMatches(re, text, n)) {
    // Stops one piece short of the limit so that the rest becomes the last piece: a,b,c split at
    // commas with a limit of 2 gives a and b,c.
    if (n > 0 && static_cast<int64_t>(pieces.size()) == n - 1) break;
    lastMatchStart = match.start;
    // An empty match at the very start would only add an empty piece, so it is passed over.
    if (match.end != 0) pieces.push_back(substringValue(text, {pieceStart, match.start}));
    pieceStart = match.end;
  }
  // An empty match at the end of the text leaves no tail, so an empty pattern splits ab into a and
  // b. A real separator at the end starts before it, so a, split at the comma gives a and an empty
  // piece.
  if (lastMatchStart != text.size()) {
    pieces.push_back(substringValue(text, {pieceStart, text.size()}));
  }
  return Value::newList(std::move(pieces));
}

ValueRef allMatchesTable(State& st, const std::vector<MatchSpan>& spans) {
  TableRef table =
      Table::Create(static_cast<int64_t>(spans.size()), {"start", "end"}, st.EmptyString);
  for (size_t r = 0; r < spans.size(); ++r) {
    table->SetCell(0, static_cast<int64_t>(r), NewInteger(static_cast<int64_t>(spans[r].start)));
    table->SetCell(1, static_cast<int64_t>(r), NewInteger(static_cast<int64_t>(spans[r].end)));
  }
  return Value::newTable(std::move(table));
}

// A limit of 1 ends the search early. When nothing matches, the answer is the integer -1 for
// offsets, not a pair, and the empty string otherwise.
ValueRef findFirst(State& st, const Regex& re, const std::string& text, bool asOffsets) {
  const std::vector<MatchSpan> first = wholeMatches(re, text, 1);
  if (first.empty()) return asOffsets ? NewInteger(-1) : st.EmptyString;
  return asOffsets ? offsetPair(first[0]) : substringValue(text, first[0]);
}

ValueRef findAll(State& st, const Regex& re, const std::string& text, bool asOffsets,
                 bool asTable) {
  const std::vector<MatchSpan> spans = wholeMatches(re, text, kAllMatches);
  if (asOffsets && asTable) return allMatchesTable(st, spans);
  std::vector<ValueRef> items;
  items.reserve(spans.size());
  for (const MatchSpan& span : spans) {
    items.push_back(asOffsets ? offsetPair(span) : substringValue(text, span));
  }
  return Value::newList(std::move(items));
}

// Without All only the first match is reported, and Table is then not looked at.
ValueRef cmdRegexpFind(State& st, const Args& args, const Params& params) {
  const std::string text = args[0]->ToString();
  const Regex re = compileOrFail(st, args[1]->ToString());
  const bool asOffsets = params.has("Index");
  if (!params.has("All")) return findFirst(st, re, text, asOffsets);
  return findAll(st, re, text, asOffsets, params.has("Table"));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"Regexp-Match", {"match"}, 2, cmdRegexpMatch},
    {"Regexp-Replace", {"rreplace"}, 3, cmdRegexpReplace},
    {"Regexp-Split", {"rsplit"}, 2, cmdRegexpSplit},
    {"Regexp-Find", {"find"}, 2, cmdRegexpFind},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> regexpCommands() { return kCommands; }

}  // namespace mora
