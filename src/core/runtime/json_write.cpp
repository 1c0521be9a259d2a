// JSON writer. Written by hand rather than through a library writer: the number form (the
// ECMAScript rule), the HTML-safe string escapes, the replacement of invalid UTF-8 and the table
// layout are all ours, so a library would only contribute the brackets and commas.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_set>

#include "core/number.h"
#include "core/runtime/json.h"
#include "core/runtime/table.h"
#include "core/utf8.h"

namespace mora {
namespace {

struct Decimal {
  bool negative = false;
  std::string digits;  // shortest round-trip significant digits, first one not zero
  int exponent = 0;    // the value is d.ddd times ten to this power
};

// The shortest round-trip digits of a finite, non-zero double.
Decimal shortestDecimal(double x) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  const std::string_view text(buf, res.ptr - buf);  // [-]d[.ddd]e(+|-)dd
  Decimal d;
  size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  const size_t e = text.find('e', i);
  for (; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  const char* expBegin = text.data() + e + 1;
  if (*expBegin == '+') ++expBegin;
  std::from_chars(expBegin, text.data() + text.size(), d.exponent);
  return d;
}

// A finite double as ECMAScript's number-to-string writes it: plain notation for
// 1e-6 <= |x| < 1e21, exponent notation (1e+21, 1.5e-7) otherwise.
std::string ecmaNumberText(double x) {
  if (x == 0) return std::signbit(x) ? "-0" : "0";
  const Decimal d = shortestDecimal(x);
  const int k = static_cast<int>(d.digits.size());
  const int n = d.exponent + 1;  // position of the decimal point after the first digit
  std::string out = d.negative ? "-" : "";
  if (k <= n && n <= 21) {
    out += d.digits;
    out.append(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += d.digits.substr(0, n);
    out += '.';
    out += d.digits.substr(n);
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(-n, '0');
    out += d.digits;
  } else {
    out += d.digits[0];
    if (k > 1) {
      out += '.';
      out += d.digits.substr(1);
    }
    out += n - 1 < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

void appendHexEscape(std::string& out, char32_t cp) {
  static const char hex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 0xF];
}

void appendAsciiEscaped(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '<':
    case '>':
    case '&': appendHexEscape(out, static_cast<char32_t>(c)); return;
    default: break;
  }
  if (static_cast<unsigned char>(c) < 0x20) {
    appendHexEscape(out, static_cast<char32_t>(c));
  } else {
    out += c;
  }
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      appendAsciiEscaped(out, text[i++]);
      continue;
    }
    size_t len;
    const char32_t cp = decodeUtf8At(text, i, len);  // an invalid byte gives U+FFFD
    if (cp == 0x2028 || cp == 0x2029) {
      appendHexEscape(out, cp);
    } else {
      appendUtf8(out, cp);
    }
    i += len;
  }
  out += '"';
}

class Writer {
 public:
  Writer(bool indented, std::string& out) : indented_(indented), out_(out) {}

  bool write(const Value& v, size_t depth) {
    switch (v.tag()) {
      case ValueTag::String: return writeString(v);
      case ValueTag::List: return writeContainer(&v, depth, [&] { return writeList(v, depth); });
      case ValueTag::Map:
        return writeContainer(v.mapRef().get(), depth, [&] { return writeMap(v, depth); });
      case ValueTag::Table:
        return writeContainer(v.tableRef().get(), depth, [&] { return writeTable(v.table(), depth); });
    }
    return fail("this value is unmarshable");
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool writeString(const Value& v) {
    if (!v.IsNumeric()) {
      appendJsonString(out_, v.text());
      return true;
    }
    const double x = v.ToNumber();
    if (!std::isfinite(x)) return fail("json: unsupported value: " + formatNumber(x));
    out_ += ecmaNumberText(x);
    return true;
  }

  // Guards a container against nesting too deep and against containing itself; `object` is
  // the shared payload, so two values sharing one map are seen as the same container.
  template <class Body>
  bool writeContainer(const void* object, size_t depth, Body body) {
    if (depth >= kJsonMaxDepth) {
      return fail("json: nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    }
    if (!open_.insert(object).second) return fail("json: value contains itself");
    const bool ok = body();
    open_.erase(object);
    return ok;
  }

  bool writeElement(const ValueRef& v, size_t depth) {
    if (!v) {
      out_ += "null";
      return true;
    }
    return write(*v, depth);
  }

  void beginItem(size_t index, size_t depth) {
    if (index > 0) out_ += ',';
    if (indented_) newLine(depth + 1);
  }

  void endContainer(char close, size_t count, size_t depth) {
    if (indented_ && count > 0) newLine(depth);
    out_ += close;
  }

  void newLine(size_t depth) {
    out_ += '\n';
    out_.append(2 * depth, ' ');
  }

  void writeKey(std::string_view name) {
    appendJsonString(out_, name);
    out_ += indented_ ? ": " : ":";
  }

  bool writeList(const Value& v, size_t depth) {
    const auto& items = v.items();
    out_ += '[';
    for (size_t i = 0; i < items.size(); ++i) {
      beginItem(i, depth);
      if (!writeElement(items[i], depth + 1)) return false;
    }
    endContainer(']', items.size(), depth);
    return true;
  }

  bool writeMap(const Value& v, size_t depth) {
    using Entry = std::pair<const std::string, ValueRef>;
    std::vector<const Entry*> sorted;
    for (const auto& entry : v.entries()) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry* a, const Entry* b) { return a->first < b->first; });
    out_ += '{';
    for (size_t i = 0; i < sorted.size(); ++i) {
      beginItem(i, depth);
      writeKey(sorted[i]->first);
      if (!writeElement(sorted[i]->second, depth + 1)) return false;
    }
    endContainer('}', sorted.size(), depth);
    return true;
  }

  // One member per distinct column name, sorted; of columns sharing a name the last is written.
  bool writeTable(const Table& t, size_t depth) {
    std::map<std::string_view, int64_t> columns;
    for (int64_t c = 0; c < t.W; ++c) columns[t.Head[c]] = c;
    out_ += '{';
    size_t i = 0;
    for (const auto& [name, c] : columns) {
      beginItem(i++, depth);
      writeKey(name);
      if (!writeColumn(t, c, depth + 1)) return false;
    }
    endContainer('}', columns.size(), depth);
    return true;
  }

  bool writeColumn(const Table& t, int64_t c, size_t depth) {
    out_ += '[';
    for (int64_t r = 0; r < t.H; ++r) {
      beginItem(r, depth);
      if (!writeElement(t.Data[r * t.W + c], depth + 1)) return false;
    }
    endContainer(']', t.H, depth);
    return true;
  }

  bool indented_;
  std::string& out_;
  std::unordered_set<const void*> open_;
  std::string error_;
};

}  // namespace

bool jsonEncode(const Value& v, bool indented, std::string& out, std::string& error) {
  out.clear();
  Writer writer(indented, out);
  if (writer.write(v, 0)) return true;
  error = writer.error();
  return false;
}

}  // namespace mora
