// JSON reader. Hand-written rather than built on RapidJSON's reader: that reader either passes
// invalid UTF-8 through untouched or, when validating, rejects it, while we replace each bad
// byte by U+FFFD; it rejects a lone high surrogate escape, which we also turn into U+FFFD; and
// it neither detects repeated member names nor gives error texts we would keep. Containers are
// tracked on an explicit stack instead of by recursion, so the depth limit is a plain check and
// no input can exhaust the call stack.
#include <cstdio>
#include <vector>

#include "core/number.h"
#include "core/runtime/values/json.h"
#include "core/utf8.h"

namespace mora {
namespace {

const char kUnexpectedEnd[] = "unexpected end of JSON input";

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A byte as an error message shows it: 'x' when printable ASCII, else '\xNN'.
std::string quoteByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (c == '\'') return "'\\''";
  if (b >= 0x20 && b < 0x7f) return std::string{'\'', c, '\''};
  char buf[8];
  std::snprintf(buf, sizeof buf, "'\\x%02x'", b);
  return buf;
}

class Reader {
 public:
  Reader(std::string_view text, const ValueRef& nullValue) : text_(text), null_(nullValue) {}

  bool read(ValueRef& out) {
    for (;;) {
      ValueRef v;
      if (!readValue(v)) return false;
      if (!v) continue;  // a container was opened and its first element follows
      if (!completeValue(v)) return false;
      if (!open_.empty()) continue;
      if (sawBoolean_) return fail("failed to unmarshal");
      out = std::move(v);
      return true;
    }
  }

  const std::string& error() const { return error_; }

 private:
  struct Open {
    ValueRef container;
    std::string key;  // objects: the name of the member being read
    size_t keyOffset = 0;
  };

  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool failEnd() { return fail(kUnexpectedEnd); }
  bool failAt(size_t offset, std::string what) {
    return fail(what + " at offset " + std::to_string(offset));
  }
  bool failChar(size_t offset, const std::string& context) {
    return failAt(offset, "invalid character " + quoteByte(text_[offset]) + " " + context);
  }

  bool atEnd() const { return pos_ >= text_.size(); }
  void skipSpace() {
    while (!atEnd() && isJsonSpace(text_[pos_])) ++pos_;
  }

  // Reads a scalar into `v`, or opens a container: an empty one is read whole into `v`, else
  // `v` stays null and the container waits on the stack for its first element.
  bool readValue(ValueRef& v) {
    skipSpace();
    if (atEnd()) return failEnd();
    switch (text_[pos_]) {
      case '[': return openContainer(Value::newList(), ']', v);
      case '{': return openContainer(Value::newMap(), '}', v);
      case '"': return readStringValue(v);
      case 't': return readBoolean("true", v);
      case 'f': return readBoolean("false", v);
      case 'n': v = null_; return readLiteral("null");
      default: break;
    }
    if (text_[pos_] == '-' || isDigit(text_[pos_])) return readNumber(v);
    return failChar(pos_, "looking for beginning of value");
  }

  bool openContainer(ValueRef container, char close, ValueRef& v) {
    if (open_.size() >= kJsonMaxDepth) {
      return failAt(pos_, "nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    }
    ++pos_;
    skipSpace();
    if (!atEnd() && text_[pos_] == close) {
      ++pos_;
      v = std::move(container);
      return true;
    }
    const bool isObject = container->IsMap();
    open_.push_back(Open{std::move(container), {}, 0});
    return !isObject || readMemberName();
  }

  // After a complete value: adds it to the enclosing container and closes every container
  // that ends here. Stops before the next element, or at the end of the text once no container
  // is left open.
  bool completeValue(ValueRef& v) {
    for (;;) {
      if (open_.empty()) return finishTopLevel();
      Open& top = open_.back();
      const bool isObject = top.container->IsMap();
      if (!addToContainer(top, v)) return false;
      skipSpace();
      if (atEnd()) return failEnd();
      const char c = text_[pos_];
      if (c == ',') {
        ++pos_;
        return !isObject || readMemberName();
      }
      if (c != (isObject ? '}' : ']')) {
        return failChar(pos_, isObject ? "after object key:value pair" : "after array element");
      }
      ++pos_;
      v = std::move(top.container);
      open_.pop_back();
    }
  }

  bool finishTopLevel() {
    skipSpace();
    return atEnd() || failChar(pos_, "after top-level value");
  }

  bool addToContainer(Open& top, ValueRef& v) {
    if (top.container->IsList()) {
      top.container->items().push_back(std::move(v));
      return true;
    }
    if (!top.container->entries().try_emplace(std::move(top.key), std::move(v)).second) {
      return failAt(top.keyOffset, "repeated object member name " + reprText(top.key));
    }
    return true;
  }

  bool readMemberName() {
    skipSpace();
    if (atEnd()) return failEnd();
    if (text_[pos_] != '"') return failChar(pos_, "looking for beginning of object key string");
    Open& top = open_.back();
    top.keyOffset = pos_;
    top.key.clear();
    if (!readString(top.key)) return false;
    skipSpace();
    if (atEnd()) return failEnd();
    if (text_[pos_] != ':') return failChar(pos_, "after object key");
    ++pos_;
    return true;
  }

  bool readStringValue(ValueRef& v) {
    std::string s;
    if (!readString(s)) return false;
    v = Value::newString(std::move(s));
    return true;
  }

  // Reads a string literal starting at its opening quote; invalid UTF-8 bytes and lone
  // surrogate escapes become U+FFFD.
  bool readString(std::string& s) {
    ++pos_;
    for (;;) {
      if (atEnd()) return failEnd();
      const char c = text_[pos_];
      const auto b = static_cast<unsigned char>(c);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        if (!readEscape(s)) return false;
      } else if (b < 0x20) {
        return failChar(pos_, "in string literal");
      } else if (b < 0x80) {
        s += c;
        ++pos_;
      } else {
        const CodePoint cp = codePointAt(text_, pos_, IllFormed::Replace);
        s += cp.text;
        pos_ = cp.end();
      }
    }
  }

  bool readEscape(std::string& s) {
    ++pos_;
    if (atEnd()) return failEnd();
    const char c = text_[pos_++];
    switch (c) {
      case '"': s += '"'; return true;
      case '\\': s += '\\'; return true;
      case '/': s += '/'; return true;
      case 'b': s += '\b'; return true;
      case 'f': s += '\f'; return true;
      case 'n': s += '\n'; return true;
      case 'r': s += '\r'; return true;
      case 't': s += '\t'; return true;
      case 'u': return readUnicodeEscape(s);
      default: return failChar(pos_ - 1, "in string escape code");
    }
  }

  // After \u: four hex digits, joined with a directly following \u low surrogate when they
  // make a high one.
  bool readUnicodeEscape(std::string& s) {
    char32_t cp;
    if (!readHex4(cp)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const char32_t low = peekLowSurrogateEscape();
      if (low != 0) {
        pos_ += 6;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    appendUtf8(s, cp);  // a surrogate left alone is written as U+FFFD
    return true;
  }

  bool readHex4(char32_t& cp) {
    cp = 0;
    for (int i = 0; i < 4; ++i, ++pos_) {
      if (atEnd()) return failEnd();
      const int d = hexDigitValue(text_[pos_]);
      if (d < 0) return failChar(pos_, "in \\u hexadecimal character escape");
      cp = cp * 16 + d;
    }
    return true;
  }

  // The low surrogate of a \uDC00..\uDFFF escape right at the reading position, or 0.
  char32_t peekLowSurrogateEscape() const {
    if (text_.size() - pos_ < 6 || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') return 0;
    char32_t cp = 0;
    for (size_t i = pos_ + 2; i < pos_ + 6; ++i) {
      const int d = hexDigitValue(text_[i]);
      if (d < 0) return 0;
      cp = cp * 16 + d;
    }
    return cp >= 0xDC00 && cp <= 0xDFFF ? cp : 0;
  }

  // Booleans are valid JSON the language cannot hold: reading goes on so that syntax errors
  // still take precedence, and the whole decoding fails at the end.
  bool readBoolean(std::string_view word, ValueRef& v) {
    sawBoolean_ = true;
    v = null_;
    return readLiteral(word);
  }

  bool readLiteral(std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i, ++pos_) {
      if (atEnd()) return failEnd();
      if (text_[pos_] != word[i]) {
        return failChar(
            pos_, "in literal " + std::string(word) + " (expecting " + quoteByte(word[i]) + ")");
      }
    }
    return true;
  }

  bool readNumber(ValueRef& v) {
    const size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    if (!readIntegerPart()) return false;
    if (!atEnd() && text_[pos_] == '.') {
      ++pos_;
      if (!readDigits("after decimal point in numeric literal")) return false;
    }
    if (!atEnd() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (!atEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!readDigits("in exponent of numeric literal")) return false;
    }
    const std::string_view literal = text_.substr(start, pos_ - start);
    const auto x = parseNumber(literal);
    if (!x) return failAt(start, "number " + std::string(literal) + " is out of the double range");
    v = NewNumber(*x);
    return true;
  }

  // A lone 0 or digits without a leading zero; a digit after a leading 0 is left for the
  // caller to reject.
  bool readIntegerPart() {
    if (!atEnd() && text_[pos_] == '0') {
      ++pos_;
      return true;
    }
    return readDigits("in numeric literal");
  }

  bool readDigits(const char* context) {
    if (atEnd()) return failEnd();
    if (!isDigit(text_[pos_])) return failChar(pos_, context);
    while (!atEnd() && isDigit(text_[pos_])) ++pos_;
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  const ValueRef& null_;
  std::vector<Open> open_;
  bool sawBoolean_ = false;
  std::string error_;
};

}  // namespace

Result<ValueRef> jsonDecode(std::string_view text, const ValueRef& nullValue) {
  Reader reader(text, nullValue);
  ValueRef value;
  if (!reader.read(value)) return ErrorText{reader.error()};
  return value;
}

}  // namespace mora
