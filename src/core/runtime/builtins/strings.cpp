// String commands: templates, trimming, replacing, splitting, joining.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/builtins/strings_format.h"
#include "core/runtime/interpreter/state.h"
#include "core/unicode.h"
#include "core/utf8.h"

namespace mora {
namespace {

ValueRef cmdFormat(State& st, const Args& args, const Params& params) {
  Params named;
  // A parameter given without a value is null here, while formatString calls ToString on each
  // value it finds, so null becomes the empty string.
  for (const auto& [name, value] : params) named.set(name, value ? value : st.EmptyString);
  // args[0] is the template; the minimum of one argument keeps begin() + 1 within the vector.
  const std::span<const ValueRef> values(args.begin() + 1, args.end());
  return Value::newString(formatString(fromUtf8(args[0]->ToString()), values, named));
}

// The code points a trim removes: those of a non-empty :Set, else the white space ones.
class TrimSet {
 public:
  explicit TrimSet(const Params& params) {
    if (const ValueRef set = params.get("Set")) members_ = fromUtf8(set->ToString());
  }
  bool contains(char32_t c) const {
    return members_.empty() ? isWhiteSpace(c) : members_.find(c) != std::u32string::npos;
  }

 private:
  std::u32string members_;
};

ValueRef cmdTrimLeft(State&, const Args& args, const Params& params) {
  const TrimSet set(params);
  std::string held;
  const std::string_view text = args[0]->textView(held);
  size_t start = text.size();
  for (const CodePoint& cp : CodePoints(text, IllFormed::Replace)) {
    if (!set.contains(cp.value)) {
      start = cp.offset;
      break;
    }
  }
  return Value::newString(text.substr(start));
}

// The end of the last code point before `end` that is not in the set, or 0. The code points
// are those a reading from the start sees: an ASCII byte is one of its own and never part of
// another, so the reading may start after the last ASCII byte before a run of other bytes.
size_t lastKeptEnd(std::string_view text, size_t end, const TrimSet& set) {
  while (end > 0) {
    const auto last = static_cast<unsigned char>(text[end - 1]);
    if (last < 0x80) {
      if (!set.contains(last)) return end;
      --end;
      continue;
    }
    size_t start = end - 1;
    while (start > 0 && static_cast<unsigned char>(text[start - 1]) >= 0x80) --start;
    size_t keep = 0;
    for (const CodePoint& cp : CodePoints(text.substr(start, end - start), IllFormed::Replace)) {
      if (!set.contains(cp.value)) keep = start + cp.end();
    }
    if (keep) return keep;
    end = start;
  }
  return 0;
}

ValueRef cmdTrimRight(State&, const Args& args, const Params& params) {
  const TrimSet set(params);
  std::string held;
  const std::string_view text = args[0]->textView(held);
  return Value::newString(text.substr(0, lastKeptEnd(text, text.size(), set)));
}

// An empty `old` matches at the start and after every code point.
std::string insertEverywhere(std::string_view text, std::string_view insert, int64_t count) {
  std::string out;
  size_t i = 0;
  for (int64_t done = 0; count < 0 || done < count; ++done) {
    out += insert;
    if (i == text.size()) break;
    const CodePoint cp = codePointAt(text, i, IllFormed::KeepByte);
    out += cp.text;
    i = cp.end();
  }
  out += text.substr(i);
  return out;
}

// Where `needle` next occurs in `text` from `from` on, or npos. The texts between occurrences
// are mostly a few bytes: the first sixteen positions are tried in place, without a call, and
// the library's search takes over beyond.
[[gnu::always_inline]] inline size_t findText(std::string_view text, std::string_view needle,
                                              size_t from) {
  constexpr size_t kInPlace = 16;
  const size_t near = std::min(text.size(), from + kInPlace);
  if (needle.size() == 1) {
    for (size_t i = from; i < near; ++i) {
      if (text[i] == needle[0]) return i;
    }
  } else {
    const auto occursAt = [&](size_t i) {
      if (text[i] != needle[0] || text.size() - i < needle.size()) return false;
      for (size_t k = 1; k < needle.size(); ++k) {
        if (text[i + k] != needle[k]) return false;
      }
      return true;
    };
    for (size_t i = from; i < near; ++i) {
      if (occursAt(i)) return i;
    }
  }
  return near == text.size() ? std::string_view::npos : text.find(needle, near);
}

std::string replaceOccurrences(std::string_view text, std::string_view old,
                               std::string_view replacement, int64_t count) {
  // A replacement no longer than what it replaces: the result fits in the text's size, and
  // each piece is written into its place.
  const bool shrinks = replacement.size() <= old.size();
  std::string out;
  if (shrinks) {
    out.resize(text.size());
  } else {
    out.reserve(text.size());
  }
  size_t written = 0;
  const auto put = [&](std::string_view piece) {
    if (!shrinks) {
      out += piece;
      return;
    }
    copyText(out.data() + written, piece);
    written += piece.size();
  };
  size_t i = 0;
  for (int64_t done = 0; count < 0 || done < count; ++done) {
    const size_t found = findText(text, old, i);
    if (found == std::string_view::npos) break;
    put(text.substr(i, found - i));
    put(replacement);
    i = found + old.size();
  }
  put(text.substr(i));
  if (shrinks) out.resize(written);
  return out;
}

ValueRef cmdReplace(State&, const Args& args, const Params& params) {
  const ValueRef countArg = params.get("Count");
  const int64_t count = countArg ? argInteger(countArg) : -1;
  std::string heldText, heldOld, heldReplacement;
  const std::string_view text = args[0]->textView(heldText);
  const std::string_view old = args[1]->textView(heldOld);
  const std::string_view replacement = args[2]->textView(heldReplacement);
  return Value::newString(old.empty() ? insertEverywhere(text, replacement, count)
                                      : replaceOccurrences(text, old, replacement, count));
}

std::vector<ValueRef> splitCodePoints(std::string_view text) {
  std::vector<ValueRef> pieces;
  pieces.reserve(countCodePoints(text));
  for (const CodePoint& cp : CodePoints(text, IllFormed::KeepByte)) {
    pieces.push_back(Value::newString(cp.text));
  }
  return pieces;
}

std::vector<ValueRef> splitAt(std::string_view text, std::string_view sep) {
  std::vector<ValueRef> pieces;
  size_t i = 0;
  for (size_t found; (found = findText(text, sep, i)) != std::string_view::npos;
       i = found + sep.size()) {
    pieces.push_back(Value::newString(text.substr(i, found - i)));
  }
  pieces.push_back(Value::newString(text.substr(i)));
  return pieces;
}

ValueRef cmdSplit(State&, const Args& args, const Params&) {
  std::string heldText, heldSep;
  const std::string_view text = args[0]->textView(heldText);
  const std::string_view sep = args[1]->textView(heldSep);
  return Value::newList(sep.empty() ? splitCodePoints(text) : splitAt(text, sep));
}

ValueRef cmdLength(State&, const Args& args, const Params&) {
  std::string held;
  return NewInteger(static_cast<int64_t>(countCodePoints(args[0]->textView(held))));
}

ValueRef cmdCharAt(State& st, const Args& args, const Params&) {
  const std::string text = args[0]->ToString();
  const auto length = static_cast<int64_t>(countCodePoints(text));
  const auto index = resolveIndex(argInteger(args[1]), length);
  if (!index) st.fail("index " + args[1]->Repr() + " is out of range");
  size_t i = 0;
  for (int64_t n = 0; n < *index; ++n) i = codePointAt(text, i, IllFormed::KeepByte).end();
  return Value::newString(codePointAt(text, i, IllFormed::KeepByte).text);
}

ValueRef cmdJoin(State& st, const Args& args, const Params&) {
  if (!args[0]->IsList()) st.fail("first argument is not a list");
  const auto& items = args[0]->items();
  if (items.empty()) return st.EmptyString;
  std::string heldSep;
  const std::string_view sep = args[1]->textView(heldSep);
  return Value::newString(joinTexts(items, sep));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"String-Format", {"format", "fmt"}, 1, cmdFormat},
    {"String-TrimLeft", {"trimLeft"}, 1, cmdTrimLeft},
    {"String-TrimRight", {"trimRight"}, 1, cmdTrimRight},
    {"String-Replace", {"replace"}, 3, cmdReplace},
    {"String-Split", {"split"}, 2, cmdSplit},
    {"String-Length", {"strlen?"}, 1, cmdLength},
    {"String-CharAt", {"char"}, 2, cmdCharAt},
    {"List-Join", {"join"}, 2, cmdJoin},
};
// clang-format on

}  // namespace

std::span<const CommandEntry> stringCommands() { return kCommands; }

}  // namespace mora
