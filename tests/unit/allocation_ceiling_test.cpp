// Requests for more than a quarter of the machine's memory are refused at once, as bad_alloc,
// instead of being granted on credit and bringing the process down when filled. Sanitizer
// builds keep their own allocator and are not checked here.
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/memory.h"

namespace mora {
namespace {

TEST(AllocationCeiling, RefusesARequestAboveAQuarterOfTheMemory) {
#if defined(MORA_SANITIZE) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator decides";
#endif
  const size_t quarter = platform::physicalMemory() / 4;
  std::string text;
  EXPECT_THROW(text.reserve(quarter + 1), std::bad_alloc);
  std::vector<char> bytes;
  EXPECT_THROW(bytes.reserve(quarter + 1), std::bad_alloc);
  // Ordinary requests are served.
  text.reserve(1 << 20);
  EXPECT_GE(text.capacity(), size_t{1} << 20);
}

TEST(AllocationCeiling, PhysicalMemoryIsKnown) {
  const size_t bytes = platform::physicalMemory();
  EXPECT_GT(bytes, size_t{64} << 20);
  EXPECT_EQ(bytes % 4096, 0u);
}

}  // namespace
}  // namespace mora
