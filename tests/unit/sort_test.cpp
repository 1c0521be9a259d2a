#include "core/runtime/builtins/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>

#include "core/runtime/builtins/registry.h"
#include "core/runtime/interpreter/state.h"

namespace mora {
namespace {

std::vector<size_t> identity(size_t n) {
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  return order;
}

// Takes the vector by value, so sorting it here leaves the caller's order alone. Once sorted, a
// permutation of n positions is exactly 0 to n-1.
bool isPermutation(std::vector<size_t> order) {
  std::sort(order.begin(), order.end());
  return order == identity(order.size());
}

TEST(MergeSort, OrdersByAConsistentComparator) {
  std::mt19937 rng(7);
  for (size_t n : {0u, 1u, 2u, 3u, 17u, 64u, 1000u}) {
    std::vector<int> keys(n);
    for (int& k : keys) k = static_cast<int>(rng() % 50);
    std::vector<size_t> order = identity(n);
    mergeSort(order, [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    ASSERT_TRUE(isPermutation(order)) << n;
    for (size_t i = 1; i < n; ++i) EXPECT_LE(keys[order[i - 1]], keys[order[i]]) << n;
  }
}

// Whatever the comparator answers, only valid positions are asked about and the result is a
// permutation.
TEST(MergeSort, InconsistentComparatorsGiveAPermutation) {
  std::mt19937 rng(11);
  const std::vector<std::pair<const char*, std::function<bool(size_t, size_t)>>> comparators = {
      {"always", [](size_t, size_t) { return true; }},
      {"never", [](size_t, size_t) { return false; }},
      {"random", [&](size_t, size_t) { return rng() % 2 == 0; }},
      {"both ways", [](size_t a, size_t b) { return (a + b) % 3 == 0; }},
  };
  for (const auto& [name, before] : comparators) {
    for (size_t n : {1u, 2u, 5u, 33u, 500u}) {
      std::vector<size_t> order = identity(n);
      mergeSort(order, [&](size_t a, size_t b) {
        EXPECT_LT(a, n);
        EXPECT_LT(b, n);
        return before(a, b);
      });
      EXPECT_TRUE(isPermutation(order)) << name << " " << n;
    }
  }
}

TEST(MergeSort, AFailingComparatorLeavesAPermutation) {
  std::vector<size_t> order = identity(100);
  int calls = 0;
  EXPECT_THROW(mergeSort(order,
                         [&](size_t a, size_t b) {
                           if (++calls == 150) throw std::runtime_error("stop");
                           return a > b;
                         }),
               std::runtime_error);
  EXPECT_TRUE(isPermutation(order));
}

// Sorting a table keeps the argument's formatter and shares the cells.
TEST(SortCommand, TableResultKeepsFormatter) {
  auto st = NewState();
  TableRef t = Table::Create(2, {"name", "size"}, st->EmptyString);
  t->SetCell(0, 0, Value::newString("b"));
  t->SetCell(1, 0, Value::newString("20"));
  t->SetCell(0, 1, Value::newString("a"));
  t->SetCell(1, 1, Value::newString("3"));
  ValueRef listing = Value::newTable(t);
  listing->SetFormatter("fileList");

  // "Size" finds the column "size", and the sizes compare as numbers: 3 comes before 20, though as
  // text "20" would come first.
  ValueRef sorted =
      builtinByName("Sort").invoke(*st, {listing, Value::newString("Size")}, Params{});
  ASSERT_TRUE(sorted->IsTable());
  EXPECT_EQ(sorted->formatter(), "fileList");
  EXPECT_EQ(sorted->table().Cell(0, 0)->text(), "a");
  EXPECT_EQ(sorted->table().Cell(1, 0), t->Cell(1, 1));
  EXPECT_EQ(listing->table().Cell(0, 0)->text(), "b");
}

}  // namespace
}  // namespace mora
