#include "platform/glob.h"

#include <algorithm>

#include <sys/stat.h>

#include "core/utf8.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/sandbox.h"

namespace mora::platform {

namespace {

const HostError kBadPattern{"syntax error in pattern"};

struct CharRange {
  char32_t lo, hi;
};

// One element of a compiled pattern.
struct PatternItem {
  enum Kind { Literal, AnyChar, AnyRun, Set } kind = Literal;
  char32_t ch = 0;                // Literal
  bool negated = false;           // Set
  std::vector<CharRange> ranges;  // Set
};

class PatternReader {
 public:
  explicit PatternReader(const std::string& text) : text_(text) {}

  bool done() const { return pos_ >= text_.size(); }
  char peekByte() const { return text_[pos_]; }
  void skipByte() { ++pos_; }

  char32_t next() {
    size_t len = 0;
    char32_t cp = decodeUtf8At(text_, pos_, len);
    pos_ += len;
    return cp;
  }

  // A set member or range end: an escaped character, or any but an unescaped '-' or ']'.
  bool setChar(char32_t& out) {
    if (done()) return false;
    char c = peekByte();
    if (c == '-' || c == ']') return false;
    if (c == '\\') {
      skipByte();
      if (done()) return false;
    }
    out = next();
    return true;
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

bool readSet(PatternReader& in, PatternItem& set) {
  if (!in.done() && in.peekByte() == '^') {
    set.negated = true;
    in.skipByte();
  }
  do {
    CharRange range{};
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

// The pattern as items, or false when it is malformed.
bool compile(const std::string& pattern, std::vector<PatternItem>& items) {
  PatternReader in(pattern);
  while (!in.done()) {
    char c = in.peekByte();
    PatternItem item;
    if (c == '*' || c == '?') {
      in.skipByte();
      item.kind = c == '*' ? PatternItem::AnyRun : PatternItem::AnyChar;
    } else if (c == '[') {
      in.skipByte();
      item.kind = PatternItem::Set;
      if (!readSet(in, item)) return false;
    } else {
      if (c == '\\') {
        in.skipByte();
        if (in.done()) return false;
      }
      item.ch = in.next();
    }
    items.push_back(std::move(item));
  }
  return true;
}

bool inSet(const PatternItem& set, char32_t cp) {
  bool found = false;
  for (const auto& r : set.ranges) found = found || (r.lo <= cp && cp <= r.hi);
  return found != set.negated;
}

bool matchesOne(const PatternItem& item, char32_t cp) {
  switch (item.kind) {
    case PatternItem::Literal: return cp == item.ch;
    case PatternItem::AnyChar: return cp != '/';
    case PatternItem::Set: return inSet(item, cp);
    case PatternItem::AnyRun: break;
  }
  return false;
}

// Dynamic programming over (items consumed, characters consumed): no backtracking blow-up.
bool matchItems(const std::vector<PatternItem>& items, const std::u32string& name) {
  std::vector<bool> reach(name.size() + 1, false), next(name.size() + 1);
  reach[0] = true;
  for (const auto& item : items) {
    std::fill(next.begin(), next.end(), false);
    for (size_t i = 0; i <= name.size(); ++i) {
      if (item.kind == PatternItem::AnyRun) {
        next[i] = reach[i] || (i > 0 && next[i - 1] && name[i - 1] != '/');
      } else {
        next[i] = i > 0 && reach[i - 1] && matchesOne(item, name[i - 1]);
      }
    }
    reach.swap(next);
  }
  return reach[name.size()];
}

bool hasWildcard(std::string_view text) {
  return text.find_first_of("*?[\\") != std::string_view::npos;
}

bool isDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entries of `dir` that match `pattern`, each joined to `dir`, appended to `out`.
void matchInDirectory(const std::string& dir, const std::vector<PatternItem>& pattern,
                      std::vector<std::string>& out) {
  if (!isDirectory(dir)) return;
  auto names = listNames(dir);
  if (!names) return;
  for (const auto& name : names.value())
    if (matchItems(pattern, fromUtf8(name))) out.push_back(joinPath({dir, name}));
}

// The directory part of a split pattern without its trailing '/'; "" stands for ".".
std::string globDirectory(std::string dir) {
  if (dir.empty()) return ".";
  if (dir == "/") return dir;
  dir.pop_back();
  return dir;
}

}  // namespace

HostResult<bool> matchPattern(const std::string& pattern, const std::string& name) {
  std::vector<PatternItem> items;
  if (!compile(pattern, items)) return kBadPattern;
  return matchItems(items, fromUtf8(name));
}

HostResult<std::vector<std::string>> expandGlob(const std::string& pattern) {
  if (auto err = guardPath("glob", pattern)) return *err;
  std::vector<PatternItem> items;
  if (!compile(pattern, items)) return kBadPattern;
  std::vector<std::string> matches;
  if (!hasWildcard(pattern)) {
    struct stat st{};
    if (::lstat(pattern.c_str(), &st) == 0) matches.push_back(pattern);
    return matches;
  }
  PathParts parts = splitPath(pattern);
  std::vector<PatternItem> last;
  if (!compile(parts.file, last)) return kBadPattern;
  std::string dir = globDirectory(parts.dir);
  if (!hasWildcard(dir)) {
    matchInDirectory(dir, last, matches);
    return matches;
  }
  auto dirs = expandGlob(dir);
  if (!dirs) return dirs;
  for (const auto& each : dirs.value()) matchInDirectory(each, last, matches);
  return matches;
}

}  // namespace mora::platform
