#include "core/runtime/value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/number.h"
#include "core/runtime/nesting_guard.h"
#include "core/runtime/table.h"

namespace mora {

namespace {

// Index 0 is the empty name: no formatter. Values store an index into this list.
std::vector<std::string>& formatterNames() {
  static std::vector<std::string> names{"", "fileList"};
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

bool listsEqual(const std::vector<ValueRef>& a, const std::vector<ValueRef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a[i]->Equals(*b[i])) return false;
  }
  return true;
}

bool mapsEqual(const MapObj& a, const MapObj& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (const auto& [key, value] : a.entries) {
    auto other = b.entries.find(key);
    if (other == b.entries.end() || !value->Equals(*other->second)) return false;
  }
  return true;
}

bool tablesEqual(const Table& a, const Table& b) {
  if (a.W != b.W || a.H != b.H || a.Head != b.Head) return false;
  return listsEqual(a.Data, b.Data);
}

}  // namespace

std::optional<int64_t> parseOctal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '7') return std::nullopt;
    magnitude = magnitude * 8 + static_cast<uint64_t>(c - '0');
    if (magnitude > limit) return std::nullopt;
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

bool Value::IsEmpty() const {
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

double Value::ToNumber() const {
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
  return parseOctal(text()).value_or(0);
}

bool Value::Equals(const Value& other) const {
  if (tag() != other.tag()) return false;
  if (this == &other) return true;
  switch (tag()) {
    case ValueTag::String: return text() == other.text();
    case ValueTag::List: {
      NestingGuard guard(container());
      return container() == other.container() || listsEqual(items(), other.items());
    }
    case ValueTag::Map: {
      NestingGuard guard(container());
      return container() == other.container() || mapsEqual(map(), other.map());
    }
    case ValueTag::Table: {
      NestingGuard guard(container());
      return container() == other.container() || tablesEqual(table(), other.table());
    }
  }
  return false;
}

// A number's text is written from the number and reads back as exactly it, so values made
// from numbers start with their number known instead of reading their text again.
void Value::knowNumber(double x) const {
  aux_.number = x;
  numberState_ = static_cast<uint8_t>(NumberState::Number);
}

ValueRef NewNumber(double x) {
  if (isPlainInteger(x)) return NewInteger(static_cast<int64_t>(x));
  ValueRef v = Value::newString(formatNumber(x));
  if (std::isfinite(x)) v->knowNumber(x);
  return v;
}

ValueRef NewInteger(int64_t n) {
  // Counts, indexes and small sums are made over and over; string values never change, so
  // one shared value per small integer serves them all.
  constexpr int64_t kLowest = -128, kHighest = 255;  // comparisons give -1, counts 0 and up
  static ValueRef* const shared =
      new ValueRef[kHighest - kLowest + 1];  // never destroyed, like the pool
  const bool small = n >= kLowest && n <= kHighest;
  ValueRef* const place = small ? &shared[n - kLowest] : nullptr;
  if (place && *place) return *place;
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  ValueRef v = Value::newString(std::string_view(buf, static_cast<size_t>(end - buf)));
  constexpr int64_t kExact = int64_t{1} << 53;  // integers a double holds exactly
  if (n > -kExact && n < kExact) v->knowNumber(static_cast<double>(n));
  if (place) *place = v;
  return v;
}

}  // namespace mora
