#include "platform/pattern.h"

#include <algorithm>

#include "core/utf8.h"

namespace mora::platform {

namespace {

const HostError kBadPattern{"syntax error in pattern"};

using Item = FilePattern::Item;

class PatternReader {
 public:
  PatternReader(std::string_view text, PatternDialect dialect) : text_(text), dialect_(dialect) {}

  bool done() const { return pos_ >= text_.size(); }
  char peekByte() const { return text_[pos_]; }
  void skipByte() { ++pos_; }

  char32_t next() {
    const CodePoint cp = codePointAt(text_, pos_, IllFormed::Replace);
    pos_ = cp.end();
    return cp.value;
  }

  // Steps over an escaping '\'; false when nothing follows it.
  bool skipEscape() {
    if (!dialect_.backslashEscapes || peekByte() != '\\') return true;
    skipByte();
    return !done();
  }

  // A set member or range end: an escaped character, or any but an unescaped '-' or ']'.
  bool setChar(char32_t& out) {
    if (done()) return false;
    char c = peekByte();
    if (c == '-' || c == ']') return false;
    if (!skipEscape()) return false;
    out = next();
    return true;
  }

 private:
  std::string_view text_;
  PatternDialect dialect_;
  size_t pos_ = 0;
};

bool readSet(PatternReader& in, Item& set) {
  if (!in.done() && in.peekByte() == '^') {
    set.negated = true;
    in.skipByte();
  }
  do {
    Item::Range range{};
    if (!in.setChar(range.lo)) return false;
    range.hi = range.lo;
    if (!in.done() && in.peekByte() == '-') {
      in.skipByte();
      if (!in.setChar(range.hi)) return false;
    }
    set.ranges.push_back(range);
  } while (!in.done() && in.peekByte() != ']');
  if (in.done()) return false;
  in.skipByte();
  return true;
}

bool isSeparator(char32_t cp, PatternDialect dialect) {
  return cp == '/' || (dialect.backslashSeparates && cp == '\\');
}

bool inSet(const Item& set, char32_t cp) {
  bool found = false;
  for (const auto& r : set.ranges) found = found || (r.lo <= cp && cp <= r.hi);
  return found != set.negated;
}

bool matchesOne(const Item& item, char32_t cp, PatternDialect dialect) {
  switch (item.kind) {
    case Item::Literal:
      return cp == item.ch || (isSeparator(item.ch, dialect) && isSeparator(cp, dialect));
    case Item::AnyChar: return !isSeparator(cp, dialect);
    case Item::Set: return inSet(item, cp);
    case Item::AnyRun: break;
  }
  return false;
}

}  // namespace

FilePattern::FilePattern(std::vector<Item> items, PatternDialect dialect)
    : items_(std::move(items)), dialect_(dialect) {}

Result<FilePattern> FilePattern::compile(std::string_view text, PatternDialect dialect) {
  PatternReader in(text, dialect);
  std::vector<Item> items;
  while (!in.done()) {
    char c = in.peekByte();
    Item item;
    if (c == '*' || c == '?') {
      in.skipByte();
      item.kind = c == '*' ? Item::AnyRun : Item::AnyChar;
    } else if (c == '[') {
      in.skipByte();
      item.kind = Item::Set;
      if (!readSet(in, item)) return kBadPattern;
    } else {
      if (!in.skipEscape()) return kBadPattern;
      item.ch = in.next();
    }
    items.push_back(std::move(item));
  }
  return FilePattern(std::move(items), dialect);
}

// Dynamic programming over (items consumed, characters consumed): no backtracking blow-up.
bool FilePattern::matches(std::string_view text) const {
  const std::u32string name = fromUtf8(text);
  std::vector<bool> reach(name.size() + 1, false), next(name.size() + 1);
  reach[0] = true;
  for (const auto& item : items_) {
    std::fill(next.begin(), next.end(), false);
    for (size_t i = 0; i <= name.size(); ++i) {
      if (item.kind == Item::AnyRun) {
        next[i] = reach[i] || (i > 0 && next[i - 1] && !isSeparator(name[i - 1], dialect_));
      } else {
        next[i] = i > 0 && reach[i - 1] && matchesOne(item, name[i - 1], dialect_);
      }
    }
    reach.swap(next);
  }
  return reach[name.size()];
}

Result<bool> matchFilePattern(std::string_view pattern, std::string_view name,
                              PatternDialect dialect) {
  auto compiled = FilePattern::compile(pattern, dialect);
  if (!compiled) return HostError{compiled.error()};
  return compiled.value().matches(name);
}

}  // namespace mora::platform
