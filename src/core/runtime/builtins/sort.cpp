#include "core/runtime/builtins/sort.h"

#include <algorithm>

namespace mora {
namespace {

// Merges the sorted runs src[lo, mid) and src[mid, hi) into dst[lo, hi). Each step moves
// exactly one item and each index only grows, so any answers of `before` keep it in bounds.
void mergeRuns(const std::vector<size_t>& src, std::vector<size_t>& dst, size_t lo, size_t mid,
               size_t hi, const BeforeFn& before) {
  size_t left = lo;
  size_t right = mid;
  size_t out = lo;
  while (left < mid && right < hi) {
    dst[out++] = before(src[right], src[left]) ? src[right++] : src[left++];
  }
  while (left < mid) dst[out++] = src[left++];
  while (right < hi) dst[out++] = src[right++];
}

}  // namespace

// A bottom-up merge sort. std::sort is not used because a comparator that is not a strict
// weak ordering is undefined behaviour there (it may read past the range); merging never
// looks outside its two runs, so an inconsistent comparator only yields some other
// permutation. Merge sort also asks for few comparisons, and each one is a command call.
void sortPositions(std::vector<size_t>& order, const BeforeFn& before) {
  const size_t n = order.size();
  std::vector<size_t> scratch(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      mergeRuns(order, scratch, lo, mid, hi, before);
    }
    order.swap(scratch);
  }
}

}  // namespace mora
