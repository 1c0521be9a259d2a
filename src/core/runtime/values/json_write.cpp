// JSON writer. Written by hand rather than through a library writer: the number form (the
// ECMAScript rule), the HTML-safe string escapes, the replacement of invalid UTF-8 and the table
// layout are all ours, so a library would only contribute the brackets and commas.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "core/number.h"
#include "core/runtime/values/json.h"
#include "core/runtime/values/table.h"
#include "core/runtime/values/walk_path.h"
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

// The ECMAScript text of a finite number, appended. Below 1e15 to_chars's shortest text is
// that text wherever to_chars chose plain notation: there both are the shortest round-trip
// digits (plain notation writes the whole integer part, whose digits a double below 2^53 needs
// all of), ECMAScript writes every number of at least 1e-6 plainly, and to_chars writes no
// number below 1e-6 plainly (its exponent form is always shorter there).
void appendEcmaNumber(std::string& out, double x) {
  if (x != 0 && std::fabs(x) < 1e15) {
    char buf[64];
    const std::string_view text(buf, std::to_chars(buf, buf + sizeof buf, x).ptr - buf);
    if (text.find('e') == std::string_view::npos) {
      out += text;
      return;
    }
  }
  out += ecmaNumberText(x);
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
    const CodePoint cp = codePointAt(text, i, IllFormed::Replace);
    if (cp.value == 0x2028 || cp.value == 0x2029) {
      appendHexEscape(out, cp.value);
    } else {
      out += cp.text;
    }
    i = cp.end();
  }
  out += '"';
}

// Writes values with an explicit stack of open arrays and objects rather than by recursion, so
// no depth of nesting can exhaust the call stack.
class Writer {
 public:
  Writer(bool indented, std::string& out) : indented_(indented), out_(out) {}

  bool write(const Value& root) {
    if (!writeValue(root)) return false;
    while (!open_.empty()) {
      Frame& top = open_.back();
      if (top.next == top.items.size()) {
        closeFrame();
        continue;
      }
      const Item item = top.items[top.next];
      const Table* table = top.table;
      beginItem(top.next++);
      if (top.isObject) writeKey(item.name);
      const bool ok = item.column >= 0 ? openColumn(*table, item.column) : writeElement(item.value);
      if (!ok) return false;
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // An array element or object member still to be written: a value, or (in a table's object)
  // the column whose cells make the member's array.
  struct Item {
    std::string_view name;
    const ValueRef* value = nullptr;
    int64_t column = -1;
  };
  struct Frame {
    const GcObject* container;  // what is entered on the walk's path; none for a column
    bool isObject;
    const Table* table;
    std::vector<Item> items;
    size_t next = 0;
  };

  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Writes a string at once; opens a list, map or table for the loop in `write` to fill.
  bool writeValue(const Value& v) {
    switch (v.tag()) {
      case ValueTag::String: return writeString(v);
      case ValueTag::List: return openList(v);
      case ValueTag::Map: return openMap(v);
      case ValueTag::Table: return openTable(v.table());
    }
    return fail("this value is unmarshable");
  }

  bool writeElement(const ValueRef* v) {
    if (!*v) {
      out_ += "null";
      return true;
    }
    return writeValue(**v);
  }

  bool writeString(const Value& v) {
    if (!v.IsNumeric()) {
      appendJsonString(out_, v.text());
      return true;
    }
    const double x = v.ToNumber();
    if (!std::isfinite(x)) return fail("json: unsupported value: " + formatNumber(x));
    appendEcmaNumber(out_, x);
    return true;
  }

  bool openList(const Value& v) {
    std::vector<Item> items;
    for (const auto& element : v.items()) items.push_back(Item{{}, &element});
    return openFrame(Frame{v.container(), false, nullptr, std::move(items)});
  }

  bool openMap(const Value& v) {
    std::vector<Item> items;
    for (const auto& [name, value] : v.entries()) items.push_back(Item{name, &value});
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.name < b.name; });
    return openFrame(Frame{v.container(), true, nullptr, std::move(items)});
  }

  // One member per distinct column name, sorted; of columns sharing a name the last is written.
  bool openTable(const Table& t) {
    std::map<std::string_view, int64_t> columns;
    for (int64_t c = 0; c < t.W; ++c) columns[t.Head[c]] = c;
    std::vector<Item> items;
    for (const auto& [name, c] : columns) items.push_back(Item{name, nullptr, c});
    return openFrame(Frame{&t, true, &t, std::move(items)});
  }

  bool openColumn(const Table& t, int64_t c) {
    std::vector<Item> items;
    for (int64_t r = 0; r < t.H; ++r) items.push_back(Item{{}, &t.Data[r * t.W + c]});
    return openFrame(Frame{nullptr, false, nullptr, std::move(items)});
  }

  bool openFrame(Frame frame) {
    if (frame.container && !path_.tryEnter(frame.container)) {
      return fail("json: value contains itself");
    }
    out_ += frame.isObject ? '{' : '[';
    open_.push_back(std::move(frame));
    return true;
  }

  void closeFrame() {
    const Frame& top = open_.back();
    if (indented_ && !top.items.empty()) newLine(open_.size() - 1);
    out_ += top.isObject ? '}' : ']';
    if (top.container) path_.leave();
    open_.pop_back();
  }

  void beginItem(size_t index) {
    if (index > 0) out_ += ',';
    if (indented_) newLine(open_.size());
  }

  void newLine(size_t depth) {
    out_ += '\n';
    out_.append(2 * depth, ' ');
  }

  void writeKey(std::string_view name) {
    appendJsonString(out_, name);
    out_ += indented_ ? ": " : ":";
  }

  bool indented_;
  std::string& out_;
  std::vector<Frame> open_;
  WalkPath path_;
  std::string error_;
};

}  // namespace

Result<std::string> jsonEncode(const Value& v, bool indented) {
  std::string out;
  Writer writer(indented, out);
  if (!writer.write(v)) return ErrorText{writer.error()};
  return out;
}

}  // namespace mora
