// UTF-8 encoding and decoding. Invalid input never fails: a byte that does not begin a valid
// sequence (overlong forms and surrogates included) decodes as one U+FFFD and decoding goes on
// with the next byte.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace mora {

constexpr char32_t kReplacementChar = 0xFFFD;

// What a walk over text makes of a byte that begins no well-formed sequence. Either way the
// byte is a code point of its own whose value is U+FFFD; the policy picks the text standing
// for it.
enum class IllFormed {
  KeepByte,  // the byte itself
  Replace,   // U+FFFD in UTF-8
};

inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

struct CodePoint {
  char32_t value;         // U+FFFD for an ill-formed byte
  size_t offset;          // where its bytes start in the text walked
  size_t length;          // how many bytes of that text it takes
  std::string_view text;  // its UTF-8 form under the walk's policy

  size_t end() const { return offset + length; }
  bool wellFormed() const { return value != kReplacementChar || length == 3; }
};

// codePointAt for a lead byte of 0x80 or above, kept out of line so that the ASCII step stays
// small where it is inlined.
CodePoint nonAsciiCodePointAt(std::string_view text, size_t i, IllFormed policy);

// The code point starting at text[i]; `i` must be below text.size().
inline CodePoint codePointAt(std::string_view text, size_t i, IllFormed policy) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {lead, i, 1, std::string_view(text.data() + i, 1)};
  return nonAsciiCodePointAt(text, i, policy);
}

// The code points of a text in order, for a range-for: every byte belongs to exactly one.
class CodePoints {
 public:
  CodePoints(std::string_view text, IllFormed policy) : text_(text), policy_(policy) {}

  class Iterator {
   public:
    using value_type = CodePoint;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(std::string_view text, IllFormed policy) : text_(text), policy_(policy) { load(0); }

    const CodePoint& operator*() const { return current_; }
    const CodePoint* operator->() const { return &current_; }
    Iterator& operator++() {
      load(current_.end());
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return current_.offset == text_.size(); }

   private:
    void load(size_t i) {
      if (i < text_.size()) {
        current_ = codePointAt(text_, i, policy_);
      } else {
        current_.offset = text_.size();
      }
    }

    std::string_view text_;
    IllFormed policy_ = IllFormed::KeepByte;
    CodePoint current_{};
  };

  Iterator begin() const { return Iterator(text_, policy_); }
  std::default_sentinel_t end() const { return std::default_sentinel; }

 private:
  std::string_view text_;
  IllFormed policy_;
};

void appendUtf8(std::string& out, char32_t cp);
std::string toUtf8(std::u32string_view cps);
std::u32string fromUtf8(std::string_view text);

// The text with every invalid byte replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

// Number of code points, an invalid byte counting as one.
size_t countCodePoints(std::string_view text);

}  // namespace mora
