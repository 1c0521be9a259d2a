// The ordering behind Sort. Comparators are user code, so they may answer inconsistently
// (always -1, random, a failure); the sort must still end with a permutation of its input.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace mora {

// Answers whether the item at position a must go before the item at position b.
using BeforeFn = std::function<bool(size_t a, size_t b)>;

// Puts the positions in `order` into the order `before` asks for. Whatever `before` answers,
// `order` ends as a permutation of what it held and no position outside it is ever asked
// about. An exception thrown by `before` leaves `order` a permutation too.
void sortPositions(std::vector<size_t>& order, const BeforeFn& before);

}  // namespace mora
