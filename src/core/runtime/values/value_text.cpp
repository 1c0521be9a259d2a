// The text forms of values: ToString, Repr and repr_elem.
#include <cstdio>

#include "core/number.h"
#include "core/runtime/values/table.h"
#include "core/runtime/values/value.h"
#include "core/runtime/values/walk_path.h"

namespace mora {

namespace {

enum class TextForm { Plain, Repr, Elem };

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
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

void appendTableHead(std::string& out, const Table& t) {
  out += "<table |";
  for (size_t i = 0; i < t.Head.size(); ++i) {
    if (i > 0) out += '|';
    out += t.Head[i];
  }
  out += "|>";
}

// Writes a value into one growing buffer, keeping the lists and maps it is inside of on a
// stack of its own, so nesting of any depth costs no call stack.
class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out) {}

  void write(const Value& root, TextForm form) {
    writeValue(root, form);
    while (!open_.empty()) {
      const Value* item = nextItem(open_.back());
      if (item) {
        writeValue(*item, TextForm::Elem);
      } else {
        out_ += open_.back().isMap ? '}' : ']';
        open_.pop_back();
        path_.leave();
      }
    }
  }

 private:
  // A list or map being written: the items still to come.
  struct Open {
    bool isMap = false;
    bool first = true;
    std::vector<ValueRef>::const_iterator item, itemsEnd;
    std::unordered_map<std::string, ValueRef>::const_iterator entry, entriesEnd;
  };

  // Writes the separator (and a map entry's key) before the next item and gives it; null
  // when the container has no more.
  const Value* nextItem(Open& o) {
    if (o.isMap ? o.entry == o.entriesEnd : o.item == o.itemsEnd) return nullptr;
    if (!o.first) out_ += ", ";
    o.first = false;
    if (!o.isMap) return (o.item++)->get();
    const auto& [key, value] = *o.entry++;
    appendStringRepr(out_, key, parseNumber(key).has_value());
    out_ += ": ";
    return value.get();
  }

  // Writes a string or a table at once; opens a list or map for the loop in `write` to fill.
  void writeValue(const Value& v, TextForm form) {
    switch (v.tag()) {
      case ValueTag::String:
        if (form == TextForm::Plain) {
          out_ += v.text();
        } else {
          appendStringRepr(out_, v.text(), v.IsNumeric());
        }
        return;
      case ValueTag::List: {
        path_.enter(v.container());
        out_ += '[';
        Open o;
        o.item = v.items().cbegin();
        o.itemsEnd = v.items().cend();
        open_.push_back(o);
        return;
      }
      case ValueTag::Map: {
        path_.enter(v.container());
        out_ += '{';
        Open o;
        o.isMap = true;
        o.entry = v.entries().cbegin();
        o.entriesEnd = v.entries().cend();
        open_.push_back(o);
        return;
      }
      case ValueTag::Table: writeTable(v, form); return;
    }
  }

  // Inside a list or map a table shows its column names only; drawn, its cells are written by
  // walks of their own, which see this one's path.
  void writeTable(const Value& v, TextForm form) {
    if (form == TextForm::Elem) {
      appendTableHead(out_, v.table());
      return;
    }
    path_.enter(v.container());
    out_ += v.table().Render();
    path_.leave();
  }

  std::string& out_;
  WalkPath path_;
  std::vector<Open> open_;
};

std::string textOf(const Value& v, TextForm form) {
  std::string out;
  TextWriter(out).write(v, form);
  return out;
}

}  // namespace

std::string Value::ToString() const {
  if (IsString()) return std::string(text());
  return textOf(*this, TextForm::Plain);
}

std::string Value::Repr() const { return textOf(*this, TextForm::Repr); }

std::string Value::repr_elem() const { return textOf(*this, TextForm::Elem); }

std::string reprText(std::string_view text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}

}  // namespace mora
