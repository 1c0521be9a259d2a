// The text forms of values: ToString, Repr and repr_elem, written into one growing buffer so a
// deeply nested value costs one stack frame per level.
#include <cstdio>

#include "core/number.h"
#include "core/runtime/nesting_guard.h"
#include "core/runtime/table.h"
#include "core/runtime/value.h"

namespace mora {

namespace {

// Plain differs from the other two only for strings, which it gives unquoted. Elem differs from
// Repr only for tables, which it cuts down to their header.
enum class TextForm { Plain, Repr, Elem };

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  // Bytes are read as unsigned so that the hex escape keeps two digits: C3 gives \xc3, where a
  // negative char would widen to int and print as ffffffc3.
  for (unsigned char c : text) {
    switch (c) {
      case 7: out += "\\a"; break;
      case 8: out += "\\b"; break;
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 13: out += "\\r"; break;
      case 27: out += "\\e"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 32 || c > 126) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void appendStringRepr(std::string& out, std::string_view text, bool numeric) {
  if (numeric) {
    out += text;
  } else {
    appendQuoted(out, text);
  }
}

// Columns a and b come out as |a|b|, and an empty Head leaves the two bars side by side. Names go
// in without escaping.
void appendTableHead(std::string& out, const Table& t) {
  out += "<table |";
  for (size_t i = 0; i < t.Head.size(); ++i) {
    if (i > 0) out += '|';
    out += t.Head[i];
  }
  out += "|>";
}

void appendValue(std::string& out, const Value& v, TextForm form);

void appendList(std::string& out, const Value& v) {
  NestingGuard guard(v.container());
  out += '[';
  bool first = true;
  for (const ValueRef& item : v.items()) {
    if (!first) out += ", ";
    first = false;
    // Items take the Elem form whatever form the list was asked for, so even ToString of a list
    // quotes its non-numeric strings.
    appendValue(out, *item, TextForm::Elem);
  }
  out += ']';
}

void appendMap(std::string& out, const Value& v) {
  NestingGuard guard(v.container());
  out += '{';
  bool first = true;
  for (const auto& [key, item] : v.entries()) {
    if (!first) out += ", ";
    first = false;
    // A key is a plain std::string with no cached number, so it is parsed again on each call.
    // Entries follow the unordered_map's order, which is unspecified.
    appendStringRepr(out, key, parseNumber(key).has_value());
    out += ": ";
    appendValue(out, *item, TextForm::Elem);
  }
  out += '}';
}

void appendTable(std::string& out, const Value& v, TextForm form) {
  // The header alone does not descend into the cells, so this case returns before the guard is
  // made.
  if (form == TextForm::Elem) {
    appendTableHead(out, v.table());
    return;
  }
  NestingGuard guard(v.container());
  out += v.table().Render();
}

void appendValue(std::string& out, const Value& v, TextForm form) {
  switch (v.tag()) {
    case ValueTag::String:
      if (form == TextForm::Plain) {
        out += v.text();
      } else {
        appendStringRepr(out, v.text(), v.IsNumeric());
      }
      return;
    case ValueTag::List: appendList(out, v); return;
    case ValueTag::Map: appendMap(out, v); return;
    case ValueTag::Table: appendTable(out, v, form); return;
  }
}

std::string textOf(const Value& v, TextForm form) {
  std::string out;
  appendValue(out, v, form);
  return out;
}

}  // namespace

std::string Value::ToString() const {
  if (IsString()) return std::string(text());
  return textOf(*this, TextForm::Plain);
}

std::string Value::Repr() const { return textOf(*this, TextForm::Repr); }

// Inside a list or map this is the form used, so a table there shows its header and not its rows.
std::string Value::repr_elem() const { return textOf(*this, TextForm::Elem); }

std::string reprText(std::string_view text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}

}  // namespace mora
