// Compiled regular expressions over UTF-8 text, with Perl-like leftmost-first matching in
// linear time. Every position is a byte offset into the searched text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace re2 {
class RE2;
}

namespace mora {

struct MatchSpan {
  static constexpr size_t kAbsent = static_cast<size_t>(-1);
  size_t start = kAbsent;  // kAbsent for a group that took no part in the match
  size_t end = kAbsent;
  bool present() const { return start != kAbsent; }
};

// Element 0 spans the whole match, element i the i-th capturing group.
using MatchGroups = std::vector<MatchSpan>;

class Regex {
 public:
  // The compiled pattern, or the error text ("error parsing regexp: ...").
  static Result<Regex> compile(std::string_view pattern);

  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  bool matchesIn(std::string_view text) const;

  // Calls `visit` with each of the successive non-overlapping matches, left to right, at most
  // `limit` of them when it is positive. An empty match where the previous match ended is
  // skipped, and after an empty match the search resumes one character further. With
  // `withGroups` false only element 0 is filled.
  void forEachMatch(std::string_view text, int64_t limit, bool withGroups,
                    const std::function<void(const MatchGroups&)>& visit) const;

  // The replacement template with $n, ${n}, $name, ${name} and $$ expanded for one match.
  std::string expand(std::string_view tmpl, std::string_view text, const MatchGroups& m) const;

 private:
  explicit Regex(std::unique_ptr<re2::RE2> re);
  // The span of a group given by number (all digits) or name; absent when there is none.
  MatchSpan groupByName(std::string_view name, const MatchGroups& m) const;

  std::unique_ptr<re2::RE2> re_;
};

}  // namespace mora
