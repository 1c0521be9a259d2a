#include "core/runtime/values/value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/number.h"
#include "core/runtime/interpreter/fast_paths.h"
#include "core/runtime/values/file_list.h"
#include "core/runtime/values/table.h"
#include "core/runtime/values/walk_path.h"

namespace mora {

namespace {

// Index 0 is the empty name: no formatter. Values store an index into this list.
std::vector<std::string>& formatterNames() {
  static std::vector<std::string> names{"", std::string(kFileListFormatter)};
  return names;
}

int formatterIndex(std::string_view name) {
  const std::vector<std::string>& names = formatterNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

enum class NumberState : uint8_t { Unknown = 0, Number = 1, NotNumber = 2 };
static_assert(static_cast<uint8_t>(NumberState::Number) == 1, "kKnownNumber is Number");

// Compares two values pair by pair, keeping the pairs of lists, maps and tables it is inside
// of on a stack of its own, so nesting of any depth costs no call stack. Only the first
// value's containers are marked: if it contains itself, the walk would otherwise go on as long
// as the second value lasts.
class EqualityWalk {
 public:
  bool equal(const Value& a, const Value& b) {
    if (!openPair(a, b)) return false;
    while (!open_.empty()) {
      Open& o = open_.back();
      const bool done = o.a.entries ? o.entry == o.entriesEnd : o.next == o.a.items->size();
      if (done) {
        open_.pop_back();
        path_.leave();
        continue;
      }
      if (!o.a.entries) {
        const size_t i = o.next++;
        if (!openPair(*(*o.a.items)[i], *(*o.b.items)[i])) return false;
        continue;
      }
      const auto& [key, value] = *o.entry++;
      const auto other = o.b.entries->find(key);
      if (other == o.b.entries->end() || !openPair(*value, *other->second)) return false;
    }
    return true;
  }

 private:
  // What a container's items are compared as: a list's items or a table's cells in order, or
  // a map's entries by key.
  struct Items {
    const std::vector<ValueRef>* items = nullptr;
    const std::unordered_map<std::string, ValueRef>* entries = nullptr;
  };
  struct Open {
    Items a, b;
    size_t next = 0;
    std::unordered_map<std::string, ValueRef>::const_iterator entry, entriesEnd;
  };

  static Items itemsOf(const Value& v) {
    switch (v.tag()) {
      case ValueTag::List: return {&v.items(), nullptr};
      case ValueTag::Map: return {nullptr, &v.entries()};
      case ValueTag::Table: return {&v.table().Data, nullptr};
      case ValueTag::String: break;
    }
    return {};
  }

  // Everything but the items: kinds, texts, sizes, a table's shape and column names.
  static bool shallowEqual(const Value& a, const Value& b) {
    switch (a.tag()) {
      case ValueTag::String: return a.text() == b.text();
      case ValueTag::List: return a.items().size() == b.items().size();
      case ValueTag::Map: return a.entries().size() == b.entries().size();
      case ValueTag::Table: {
        const Table& x = a.table();
        const Table& y = b.table();
        return x.W == y.W && x.H == y.H && x.Head == y.Head;
      }
    }
    return false;
  }

  // Settles a pair or opens it for the loop in `equal`; false when it is found unequal.
  bool openPair(const Value& a, const Value& b) {
    if (a.tag() != b.tag()) return false;
    if (&a == &b) return true;
    if (a.IsString()) return shallowEqual(a, b);
    path_.enter(a.container());
    if (a.container() == b.container() || !shallowEqual(a, b)) {
      path_.leave();
      return a.container() == b.container();
    }
    Open o;
    o.a = itemsOf(a);
    o.b = itemsOf(b);
    if (o.a.entries) {
      o.entry = o.a.entries->cbegin();
      o.entriesEnd = o.a.entries->cend();
    }
    open_.push_back(o);
    return true;
  }

  WalkPath path_;
  std::vector<Open> open_;
};

}  // namespace

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return kNotADigit;
}

std::optional<int64_t> parseSignedInBase(std::string_view text, int base) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const uint64_t limit = negative ? uint64_t{1} << 63 : std::numeric_limits<int64_t>::max();
  uint64_t magnitude = 0;
  for (char c : text) {
    const int d = digitValue(c);
    // Checked before the step, which could otherwise wrap past 2^64 to a small value.
    if (d >= base || magnitude > (limit - d) / base) return std::nullopt;
    magnitude = magnitude * base + d;
  }
  // Two's complement wrap gives INT64_MIN for a magnitude of exactly 2^63.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

void registerFormatterName(std::string_view name) {
  if (formatterIndex(name) < 0) formatterNames().emplace_back(name);
}

static_assert(sizeof(Value) == 32, "values are meant to fill a 32-byte block");

// Both string constructors: the text goes inside the value when it fits, else into a string of
// its own, moved there when the caller gave one up.
template <class Text>
void Value::storeText(Text&& text) {
  if (text.size() <= kSmallText) {
    textSize_ = static_cast<uint8_t>(text.size());
    if (!text.empty()) std::memcpy(body_.small, text.data(), text.size());
  } else {
    textSize_ = kLargeText;
    body_.large = new std::string(std::forward<Text>(text));
  }
}

Value::Value(std::string_view text) : tag_(ValueTag::String) { storeText(text); }

Value::Value(std::string&& text) : tag_(ValueTag::String) { storeText(std::move(text)); }

Value::Value(ValueTag tag, GcObject* container) : tag_(tag) {
  body_.box.obj = container;
  body_.box.gcEpoch = 0;
  body_.box.gcReached = false;
  container->retain();
}

Value::~Value() {
  if (tag_ != ValueTag::String) {
    if (body_.box.obj->dropRef()) gc::release(body_.box.obj);
  } else if (textSize_ == kLargeText) {
    delete body_.large;
  }
}

ValueRef Value::newString(std::string text) { return make<Value>(std::move(text)); }

ValueRef Value::newString(std::string_view text) { return make<Value>(text); }

ValueRef Value::newList(std::vector<ValueRef> items) {
  auto list = make<ListObj>(std::move(items));
  return make<Value>(ValueTag::List, list.get());
}

ValueRef Value::newMap() { return newMap(make<MapObj>()); }

ValueRef Value::newMap(MapRef map) { return make<Value>(ValueTag::Map, map.get()); }

ValueRef Value::newTable(TableRef table) { return make<Value>(ValueTag::Table, table.get()); }

Table& Value::table() const { return *static_cast<Table*>(body_.box.obj); }

TableRef Value::tableRef() const { return TableRef(&table()); }

void ListObj::forEachValue(ValueVisitor& visitor) {
  for (const ValueRef& v : items) visitor.visit(*v);
}

void ListObj::takeValues(std::vector<ValueRef>& out) {
  for (ValueRef& v : items) out.push_back(std::move(v));
  items.clear();
}

void MapObj::forEachValue(ValueVisitor& visitor) {
  for (const auto& [key, v] : entries) visitor.visit(*v);
}

void MapObj::takeValues(std::vector<ValueRef>& out) {
  for (auto& [key, v] : entries) out.push_back(std::move(v));
  entries.clear();
}

std::string_view Value::formatter() const { return formatterNames()[formatter_]; }

void Value::SetFormatter(std::string_view name) {
  int index = formatterIndex(name);
  formatter_ = static_cast<uint8_t>(index < 0 ? 0 : index);
}

bool Value::containerEmpty() const {
  switch (tag()) {
    case ValueTag::String: return text().empty();
    case ValueTag::List: return items().empty();
    case ValueTag::Map: return entries().empty();
    case ValueTag::Table: return false;
  }
  return false;
}

void Value::cacheNumber() const {
  if (numberState_ != static_cast<uint8_t>(NumberState::Unknown)) return;
  std::optional<double> n = parseNumber(text());
  aux_.number = n.value_or(0);
  numberState_ = static_cast<uint8_t>(n ? NumberState::Number : NumberState::NotNumber);
}

bool Value::IsNumeric() const {
  if (!IsString()) return false;
  cacheNumber();
  return numberState_ == static_cast<uint8_t>(NumberState::Number);
}

double Value::readNumber() const {
  return IsNumeric() ? aux_.number : std::numeric_limits<double>::quiet_NaN();
}

int64_t Value::ToInteger() const {
  constexpr int64_t kInvalid = std::numeric_limits<int64_t>::min();
  double d = ToNumber();
  // 2^63 is exact as a double; every double below it and at or above -2^63 fits.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(d >= -kLimit && d < kLimit)) return kInvalid;
  return static_cast<int64_t>(std::trunc(d));
}

int64_t Value::ToOctal() const {
  // Lists, maps and tables never have a text of octal digits.
  if (!IsString()) return 0;
  return parseSignedInBase(text(), 8).value_or(0);
}

bool Value::Equals(const Value& other) const {
  if (tag() != other.tag()) return false;
  if (this == &other) return true;
  if (IsString()) return text() == other.text();
  return EqualityWalk().equal(*this, other);
}

// A number's text is written from the number and reads back as exactly it, so values made
// from numbers start with their number known instead of reading their text again.
void Value::knowNumber(double x) const {
  aux_.number = x;
  numberState_ = static_cast<uint8_t>(NumberState::Number);
}

void Value::writeNumberText() const {
  if (textSize_ == kExponentText) {
    const_cast<Value*>(this)->storeText(formatNumber(aux_.number));
    return;
  }
  char buf[24];  // at most 16 characters: a sign and 15 digits
  const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(aux_.number)).ptr;
  textSize_ = static_cast<uint8_t>(end - buf);
  std::memcpy(body_.small, buf, kSmallText);
}

ValueRef makeNumber(double x) {
  if (isPlainInteger(x)) return makeInteger(static_cast<int64_t>(x));
  // Not 0: -0 is the one whole number below 10^6 that isPlainInteger leaves.
  if (kFastPaths && x > -Value::kLazyTextLimit && x < Value::kLazyTextLimit && x != 0 &&
      x == std::trunc(x)) {
    ValueRef v = make<Value>(std::string_view());
    v->textSize_ = Value::kExponentText;
    v->knowNumber(x);
    return v;
  }
  ValueRef v = Value::newString(formatNumber(x));
  if (std::isfinite(x)) v->knowNumber(x);
  return v;
}

ValueRef makeInteger(int64_t n) {
  const bool small = n >= kLowestShared && n <= kHighestShared;
  ValueRef*& shared = runtime().sharedIntegers;
  if (small && !shared) {
    // Never destroyed, like the runtime.
    shared = new ValueRef[kHighestShared - kLowestShared + 1];
  }
  ValueRef* const place = small ? &shared[n - kLowestShared] : nullptr;
  if (place && *place) return *place;
  ValueRef v;
  if (n > -Value::kLazyTextLimit && n < Value::kLazyTextLimit) {
    v = make<Value>(std::string_view());
    v->textSize_ = Value::kNumberText;
  } else {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    v = Value::newString(std::string_view(buf, static_cast<size_t>(end - buf)));
  }
  constexpr int64_t kExact = int64_t{1} << 53;  // integers a double holds exactly
  if (n > -kExact && n < kExact) v->knowNumber(static_cast<double>(n));
  if (place) *place = v;
  return v;
}

}  // namespace mora
