// String commands: templates, trimming, replacing, splitting, joining.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/builtins/common.h"
#include "core/runtime/builtins/families.h"
#include "core/runtime/builtins/strings_format.h"
#include "core/runtime/state.h"
#include "core/unicode.h"
#include "core/utf8.h"

namespace mora {
namespace {

// Bytes of the code point starting at text[i] (an invalid byte is one of its own).
size_t codePointLength(std::string_view text, size_t i) {
  size_t len;
  // Only the length is wanted, so the decoded value is dropped. Callers must pass i < text.size().
  decodeUtf8At(text, i, len);
  return len;
}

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
  const std::string text = args[0]->ToString();
  size_t start = 0;
  // The break skips the increment, so start stays on the first code point to keep. When all are
  // trimmed, start reaches text.size() and the result is empty.
  for (size_t len; start < text.size(); start += len) {
    if (!set.contains(decodeUtf8At(text, start, len))) break;
  }
  return Value::newString(text.substr(start));
}

ValueRef cmdTrimRight(State&, const Args& args, const Params& params) {
  const TrimSet set(params);
  const std::string text = args[0]->ToString();
  // The scan runs forward because code points are decoded from their first byte. For "a b  " keep
  // goes 1, stays 1 at the inner space, becomes 3 after b and stays there, so the inner space
  // survives.
  size_t keep = 0;  // the end of the last code point that stays
  for (size_t i = 0, len; i < text.size(); i += len) {
    if (!set.contains(decodeUtf8At(text, i, len))) keep = i + len;
  }
  return Value::newString(text.substr(0, keep));
}

// An empty `old` matches at the start and after every code point.
std::string insertEverywhere(std::string_view text, std::string_view insert, int64_t count) {
  std::string out;
  size_t i = 0;
  // A negative count means no limit. Inserting "-" into "ab" gives "-a-b-" without a limit, "-a-b"
  // with count 2 and "-ab" with count 1.
  for (int64_t done = 0; count < 0 || done < count; ++done) {
    out += insert;
    // Tested after the insertion, so the end of the text gets its copy too; this is also what ends
    // an unlimited run.
    if (i == text.size()) break;
    const size_t len = codePointLength(text, i);
    out += text.substr(i, len);
    i += len;
  }
  out += text.substr(i);
  return out;
}

// Replaces from left to right without overlap and does not search the replacement again: "aaa"
// with "aa" replaced by "b" gives "ba". `old` must not be empty, or i would stop advancing and an
// unlimited count would never end.
std::string replaceOccurrences(std::string_view text, std::string_view old,
                               std::string_view replacement, int64_t count) {
  std::string out;
  size_t i = 0;
  for (int64_t done = 0; count < 0 || done < count; ++done) {
    const size_t found = text.find(old, i);
    if (found == std::string_view::npos) break;
    out += text.substr(i, found - i);
    out += replacement;
    i = found + old.size();
  }
  out += text.substr(i);
  return out;
}

ValueRef cmdReplace(State&, const Args& args, const Params& params) {
  const ValueRef countArg = params.get("Count");
  // Without a :Count value the count is -1, which replaces everything; a count of 0 returns the
  // text unchanged.
  const int64_t count = countArg ? argInteger(countArg) : -1;
  const std::string text = args[0]->ToString();
  const std::string old = args[1]->ToString();
  const std::string replacement = args[2]->ToString();
  return Value::newString(old.empty() ? insertEverywhere(text, replacement, count)
                                      : replaceOccurrences(text, old, replacement, count));
}

// Concatenating the pieces gives back the text, invalid bytes included. An empty text gives an
// empty list, whereas splitAt gives one empty piece.
std::vector<ValueRef> splitCodePoints(std::string_view text) {
  std::vector<ValueRef> pieces;
  for (size_t i = 0, len; i < text.size(); i += len) {
    len = codePointLength(text, i);
    pieces.push_back(Value::newString(std::string(text.substr(i, len))));
  }
  return pieces;
}

// Gives one piece more than there are separators, so "a,,b" becomes "a", "", "b" and a trailing
// separator adds an empty last piece. An empty `sep` would match at i forever, so cmdSplit sends
// that case to splitCodePoints.
std::vector<ValueRef> splitAt(std::string_view text, std::string_view sep) {
  std::vector<ValueRef> pieces;
  size_t i = 0;
  for (size_t found; (found = text.find(sep, i)) != std::string_view::npos; i = found + sep.size()) {
    pieces.push_back(Value::newString(std::string(text.substr(i, found - i))));
  }
  pieces.push_back(Value::newString(std::string(text.substr(i))));
  return pieces;
}

ValueRef cmdSplit(State&, const Args& args, const Params&) {
  const std::string text = args[0]->ToString();
  const std::string sep = args[1]->ToString();
  return Value::newList(sep.empty() ? splitCodePoints(text) : splitAt(text, sep));
}

ValueRef cmdLength(State&, const Args& args, const Params&) {
  return NewInteger(static_cast<int64_t>(countCodePoints(args[0]->ToString())));
}

ValueRef cmdCharAt(State& st, const Args& args, const Params&) {
  const std::string text = args[0]->ToString();
  const auto length = static_cast<int64_t>(countCodePoints(text));
  const auto index = resolveIndex(argInteger(args[1]), length);
  // fail throws, so index holds a value from here on.
  if (!index) st.fail("index " + args[1]->Repr() + " is out of range");
  size_t i = 0;
  // Code points differ in byte length, so the offset is found by stepping from the start: index 2
  // of "aéb" moves i from 0 to 1 to 3. This relies on countCodePoints dividing the text as
  // codePointLength does.
  for (int64_t n = 0; n < *index; ++n) i += codePointLength(text, i);
  return Value::newString(text.substr(i, codePointLength(text, i)));
}

ValueRef cmdJoin(State& st, const Args& args, const Params&) {
  if (!args[0]->IsList()) st.fail("first argument is not a list");
  const auto& items = args[0]->items();
  // Must precede items.front(), which is undefined on an empty vector.
  if (items.empty()) return st.EmptyString;
  const std::string sep = args[1]->ToString();
  std::string joined = items.front()->ToString();
  for (size_t i = 1; i < items.size(); ++i) {
    joined += sep;
    joined += items[i]->ToString();
  }
  return Value::newString(std::move(joined));
}

// The number in each row is the minimum argument count that Builtin::invoke enforces. A command
// that reads a further argument unconditionally needs a higher one.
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

}  // namespace

std::span<const CommandEntry> stringCommands() { return kCommands; }

}  // namespace mora
