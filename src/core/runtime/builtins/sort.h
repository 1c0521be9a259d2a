// The ordering behind Sort. Comparators are user code, so they may answer inconsistently
// (always -1, random, a failure); the sort must still end with a permutation of its input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mora {

namespace sort_detail {

// Merges the sorted runs src[lo, mid) and src[mid, hi) into dst[lo, hi). Each step moves
// exactly one item and each index only grows, so any answers of `before` keep it in bounds.
template <class T, class Before>
void mergeRuns(const std::vector<T>& src, std::vector<T>& dst, size_t lo, size_t mid, size_t hi,
               const Before& before) {
  size_t left = lo;
  size_t right = mid;
  size_t out = lo;
  while (left < mid && right < hi) {
    dst[out++] = before(src[right], src[left]) ? src[right++] : src[left++];
  }
  while (left < mid) dst[out++] = src[left++];
  while (right < hi) dst[out++] = src[right++];
}

}  // namespace sort_detail

// Puts `items` into the order `before(a, b)` (whether a must go before b) asks for. Whatever
// `before` answers, `items` ends as a permutation of what it held and nothing outside it is
// ever asked about; an exception thrown by `before` leaves a permutation too.
//
// A bottom-up merge sort. std::sort is not used because a comparator that is not a strict
// weak ordering is undefined behaviour there (it may read past the range); merging never
// looks outside its two runs, so an inconsistent comparator only yields some other
// permutation. Merge sort also asks for few comparisons, and each one may be a command call.
template <class T, class Before>
void mergeSort(std::vector<T>& items, const Before& before) {
  const size_t n = items.size();
  std::vector<T> scratch(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      sort_detail::mergeRuns(items, scratch, lo, mid, hi, before);
    }
    items.swap(scratch);
  }
}

}  // namespace mora
