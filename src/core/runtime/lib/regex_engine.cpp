#include "core/runtime/lib/regex_engine.h"

#include <re2/re2.h>
#include <utf8proc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/utf8.h"

namespace mora {
namespace {

RE2::Options perlCompatibleOptions() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_posix_syntax(false);
  options.set_perl_classes(true);
  options.set_word_boundary(true);
  options.set_one_line(false);
  options.set_longest_match(false);
  options.set_never_nl(false);
  options.set_dot_nl(false);
  options.set_case_sensitive(true);
  options.set_log_errors(false);
  return options;
}

// Copies the body of a bracket class starting after its '['; a ']' first in the class (after an
// optional '^') is a literal, and [:name:] inside does not close it. Returns the index after it.
size_t copyBracketClass(std::string_view p, size_t i, std::string& out) {
  if (i < p.size() && p[i] == '^') out += p[i++];
  if (i < p.size() && p[i] == ']') out += p[i++];
  while (i < p.size()) {
    if (p[i] == '\\') {
      out.append(p.substr(i, 2));
      i += 2;
    } else if (p.substr(i, 2) == "[:" && p.find(":]", i + 2) != std::string_view::npos) {
      const size_t stop = p.find(":]", i + 2) + 2;
      out.append(p.substr(i, stop - i));
      i = stop;
    } else {
      out += p[i];
      if (p[i++] == ']') break;
    }
  }
  return i;
}

// A pattern as the engine reads it, with where its bytes not written by the user stand.
struct EnginePattern {
  std::string text;
  std::vector<size_t> added;  // positions in text, ascending

  // The user's own text for the part text[from, to): the added bytes taken out again.
  std::string_view userPart(std::string_view user, size_t from, size_t to) const {
    const auto userIndex = [&](size_t i) {
      return i -
             static_cast<size_t>(std::lower_bound(added.begin(), added.end(), i) - added.begin());
    };
    return user.substr(userIndex(from), userIndex(to) - userIndex(from));
  }
};

// The engine knows named groups only as (?P<name>...); (?<name>...) is the same group, so it is
// rewritten wherever it stands as syntax (not escaped, quoted with \Q...\E, or in a class).
EnginePattern spellNamedGroupsForEngine(std::string_view p) {
  EnginePattern engine;
  std::string& out = engine.text;
  out.reserve(p.size() + 8);
  size_t i = 0;
  while (i < p.size()) {
    if (p.substr(i, 2) == "\\Q") {
      const size_t close = p.find("\\E", i + 2);
      const size_t stop = close == std::string_view::npos ? p.size() : close + 2;
      out.append(p.substr(i, stop - i));
      i = stop;
    } else if (p[i] == '\\') {
      out.append(p.substr(i, 2));
      i += 2;
    } else if (p[i] == '[') {
      out += p[i];
      i = copyBracketClass(p, i + 1, out);
    } else if (p.substr(i, 3) == "(?<" && i + 3 < p.size() && p[i + 3] != '=' && p[i + 3] != '!') {
      out += "(?";
      engine.added.push_back(out.size());
      out += "P<";
      i += 3;
    } else {
      out += p[i++];
    }
  }
  return engine;
}

// The engine writes "<problem>: <offending text>"; the offending text, a part of the pattern it
// was given, is quoted as the user wrote it and set off in backquotes.
std::string compileErrorText(const RE2& re, const EnginePattern& engine, std::string_view user) {
  const std::string& error = re.error();
  const std::string& arg = re.error_arg();
  const std::string suffix = ": " + arg;
  std::string text = error;
  if (!arg.empty() && error.size() > suffix.size() &&
      error.compare(error.size() - suffix.size(), suffix.size(), suffix) == 0) {
    const size_t at = engine.text.find(arg);
    const std::string_view quoted = at == std::string::npos
                                        ? std::string_view(arg)
                                        : engine.userPart(user, at, at + arg.size());
    text = error.substr(0, error.size() - suffix.size()) + ": `" + std::string(quoted) + "`";
  }
  return "error parsing regexp: " + text;
}

bool isGroupNameChar(char32_t cp) {
  if (cp == '_') return true;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND: return true;
    default: return false;
  }
}

// Length of the run of group-name characters at the start of `s`.
size_t groupNameLength(std::string_view s) {
  for (const CodePoint& cp : CodePoints(s, IllFormed::KeepByte)) {
    if (!cp.wellFormed() || !isGroupNameChar(cp.value)) return cp.offset;
  }
  return s.size();
}

// After `$` in a template: the group name and how much of the template it takes, or nothing
// (length 0) when no valid name follows.
struct TemplateRef {
  std::string_view name;
  size_t length = 0;
};

TemplateRef readTemplateRef(std::string_view s) {
  const bool braced = !s.empty() && s[0] == '{';
  const std::string_view rest = braced ? s.substr(1) : s;
  const size_t n = groupNameLength(rest);
  if (n == 0) return {};
  if (braced && (n >= rest.size() || rest[n] != '}')) return {};
  return {rest.substr(0, n), n + (braced ? 2 : 0)};
}

bool isAllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

size_t nextCharLength(std::string_view text, size_t pos) {
  return pos < text.size() ? codePointAt(text, pos, IllFormed::KeepByte).length : 1;
}

}  // namespace

Regex::Regex(std::unique_ptr<re2::RE2> re) : re_(std::move(re)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

Result<Regex> Regex::compile(std::string_view pattern) {
  const EnginePattern engine = spellNamedGroupsForEngine(pattern);
  auto re = std::make_unique<RE2>(engine.text, perlCompatibleOptions());
  if (!re->ok()) return ErrorText{compileErrorText(*re, engine, pattern)};
  return Regex(std::move(re));
}

bool Regex::matchesIn(std::string_view text) const {
  return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

void Regex::forEachMatch(std::string_view text, int64_t limit, bool withGroups,
                         const std::function<void(const MatchGroups&)>& visit) const {
  if (text.data() == nullptr) text = "";  // spans are told apart from absent groups by pointer
  const re2::StringPiece subject(text.data(), text.size());
  const int groups = withGroups ? re_->NumberOfCapturingGroups() + 1 : 1;
  std::vector<re2::StringPiece> found(groups);
  MatchGroups spans(groups);
  size_t pos = 0;
  size_t previousEnd = MatchSpan::kAbsent;
  int64_t count = 0;
  while (pos <= text.size() && (limit <= 0 || count < limit)) {
    if (!re_->Match(subject, pos, text.size(), RE2::UNANCHORED, found.data(), groups)) break;
    for (int g = 0; g < groups; ++g) {
      spans[g] =
          found[g].data() == nullptr
              ? MatchSpan{}
              : MatchSpan{static_cast<size_t>(found[g].data() - text.data()),
                          static_cast<size_t>(found[g].data() - text.data()) + found[g].size()};
    }
    const MatchSpan whole = spans[0];
    const bool emptyAfterPrevious = whole.start == whole.end && whole.start == previousEnd;
    pos = whole.end == pos ? pos + nextCharLength(text, pos) : whole.end;
    previousEnd = whole.end;
    if (emptyAfterPrevious) continue;
    visit(spans);
    ++count;
  }
}

std::string Regex::expand(std::string_view tmpl, std::string_view text,
                          const MatchGroups& m) const {
  std::string out;
  size_t i = 0;
  while (i < tmpl.size()) {
    const size_t dollar = tmpl.find('$', i);
    out.append(
        tmpl.substr(i, dollar == std::string_view::npos ? std::string_view::npos : dollar - i));
    if (dollar == std::string_view::npos) break;
    i = dollar + 1;
    if (i < tmpl.size() && tmpl[i] == '$') {
      out += '$';
      ++i;
      continue;
    }
    const TemplateRef ref = readTemplateRef(tmpl.substr(i));
    if (ref.length == 0) {
      out += '$';
      continue;
    }
    i += ref.length;
    const MatchSpan group = groupByName(ref.name, m);
    if (group.present()) out.append(text.substr(group.start, group.end - group.start));
  }
  return out;
}

MatchSpan Regex::groupByName(std::string_view name, const MatchGroups& m) const {
  size_t index = MatchSpan::kAbsent;
  if (isAllDigits(name)) {
    const std::string_view significant =
        name.substr(std::min(name.find_first_not_of('0'), name.size()));
    if (significant.size() <= 9)
      index = significant.empty() ? 0 : std::stoul(std::string(significant));
  } else {
    const auto& named = re_->NamedCapturingGroups();
    auto it = named.find(std::string(name));
    if (it != named.end()) index = static_cast<size_t>(it->second);
  }
  return index < m.size() ? m[index] : MatchSpan{};
}

}  // namespace mora
