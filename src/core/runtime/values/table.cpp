#include "core/runtime/values/table.h"

#include <algorithm>

#include "core/unicode.h"

namespace mora {
namespace {

bool inside(const Table& t, int64_t col, int64_t row) {
  return col >= 0 && col < t.W && row >= 0 && row < t.H;
}

}  // namespace

std::string lowerColumnName(std::string_view name) { return lowerText(name); }

TableRef Table::Create(int64_t n, const std::vector<std::string>& names, const ValueRef& fill) {
  auto t = make<Table>();
  t->W = static_cast<int64_t>(names.size());
  t->H = n;
  t->Head.reserve(names.size());
  for (const auto& name : names) t->Head.push_back(lowerColumnName(name));
  t->Data.assign(static_cast<size_t>(t->W * n), fill);
  return t;
}

TableRef Table::Clone() const { return make<Table>(*this); }

void Table::Append(const Table& other, const ValueRef& fill) {
  const int64_t shared = std::min(W, other.W);
  Data.reserve(static_cast<size_t>(W * (H + other.H)));
  for (int64_t r = 0; r < other.H; ++r) {
    for (int64_t c = 0; c < W; ++c) Data.push_back(c < shared ? other.Cell(c, r) : fill);
  }
  H += other.H;
}

TableRef Table::Row(int64_t i) const {
  if (i < 0) i += H;
  if (i < 0 || i >= H) return nullptr;
  auto t = make<Table>();
  t->W = W;
  t->H = 1;
  t->Head = Head;
  const auto first = Data.begin() + i * W;
  t->Data.assign(first, first + W);
  return t;
}

int64_t Table::ColumnIndex(std::string_view name) const {
  const std::string wanted = lowerColumnName(name);
  for (size_t c = 0; c < Head.size(); ++c) {
    if (Head[c] == wanted) return static_cast<int64_t>(c);
  }
  return -1;
}

ValueRef Table::Cell(int64_t col, int64_t row) const {
  if (!inside(*this, col, row)) return nullptr;
  return Data[static_cast<size_t>(row * W + col)];
}

void Table::SetCell(int64_t col, int64_t row, const ValueRef& v) {
  if (!inside(*this, col, row)) return;
  Data[static_cast<size_t>(row * W + col)] = v;
}

void Table::forEachValue(ValueVisitor& visitor) {
  for (const ValueRef& v : Data) visitor.visit(*v);
}

void Table::takeValues(std::vector<ValueRef>& out) {
  for (ValueRef& v : Data) out.push_back(std::move(v));
  Data.clear();
  H = 0;
}

}  // namespace mora
