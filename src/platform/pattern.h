// File-name patterns as text, shared by the hosts' dialects: `*` matches any run of
// characters but a separator, `?` one such character, `[...]` one character of a set of
// characters and ranges (`[^...]` one outside it; a set matches what it lists). Matching is
// by code point and case-sensitive, and every name matches alike, dot files included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace mora::platform {

struct PatternDialect {
  bool backslashEscapes;    // '\' makes the next character literal
  bool backslashSeparates;  // '\' separates as '/' does, and either matches either
};
inline constexpr PatternDialect kPosixPatterns{true, false};
inline constexpr PatternDialect kWindowsPatterns{false, true};

class FilePattern {
 public:
  // The compiled pattern, or "syntax error in pattern" for a malformed one.
  static Result<FilePattern> compile(std::string_view text, PatternDialect dialect);

  // Whether the whole name matches.
  bool matches(std::string_view name) const;

  struct Item;

 private:
  FilePattern(std::vector<Item> items, PatternDialect dialect);
  std::vector<Item> items_;
  PatternDialect dialect_;
};

struct FilePattern::Item {
  struct Range {
    char32_t lo, hi;
  };
  enum Kind { Literal, AnyChar, AnyRun, Set } kind = Literal;
  char32_t ch = 0;            // Literal
  bool negated = false;       // Set
  std::vector<Range> ranges;  // Set
};

// Whether the whole name matches the pattern; a malformed pattern gives its compile error.
Result<bool> matchFilePattern(std::string_view pattern, std::string_view name,
                              PatternDialect dialect);

}  // namespace mora::platform
