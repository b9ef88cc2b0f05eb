#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tarnivo {
namespace {

// Sizes around the limit and a block that ends inside a huge page: each must be zero, writable
// to its last byte, and given back without touching a block mapped beside it.
TEST(LargeBlockTest, BlocksAreZeroWritableAndIndependent) {
  const std::size_t sizes[] = {kLargeBlockBytes, kLargeBlockBytes + 1, 3 * kLargeBlockBytes - 8, 8'032'032};
  for (std::size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    auto* a = static_cast<unsigned char*>(MapLargeBlock(bytes));
    auto* b = static_cast<unsigned char*>(MapLargeBlock(bytes));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % kLargeBlockBytes, 0u);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[bytes / 2], 0);
    EXPECT_EQ(a[bytes - 1], 0);
    std::memset(a, 0xAB, bytes);
    std::memset(b, 0xCD, bytes);
    UnmapLargeBlock(a, bytes);
    EXPECT_EQ(b[0], 0xCD);
    EXPECT_EQ(b[bytes - 1], 0xCD);
    UnmapLargeBlock(b, bytes);
  }
}

// A vector grows from heap blocks to mapped ones and back, keeping its values.
TEST(LargeBlockTest, VectorCrossesTheLimitBothWays) {
  std::vector<std::int64_t, TLargeBlockAllocator<std::int64_t>> v;
  const std::size_t large = kLargeBlockBytes / sizeof(std::int64_t) * 2 + 3;
  for (std::size_t i = 0; i < large; ++i) v.push_back(static_cast<std::int64_t>(i));
  EXPECT_EQ(v[17], 17);
  EXPECT_EQ(v[large - 1], static_cast<std::int64_t>(large - 1));
  v.resize(10);
  v.shrink_to_fit();
  EXPECT_EQ(v[9], 9);
  v.assign(large, 0);
  EXPECT_EQ(v[large - 1], 0);
}

// The heap's settings join the allocator's other ones, a setting the environment names already
// (a user's own choice) is left as it is, and with every one named the program is not run again
// (which also ends the run again after one).
TEST(LargeBlockTest, HeapSettingsJoinTheAllocatorsOwn) {
  const std::string all =
      "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=268435456:glibc.malloc.trim_threshold=268435456";
  struct TCase {
    const char* current;
    std::optional<std::string> expected;
  };
  const TCase cases[] = {
      {nullptr, all},
      {"", all},
      {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:" + all},
      {"glibc.malloc.hugetlb=0",
       "glibc.malloc.hugetlb=0:glibc.malloc.mmap_threshold=268435456:glibc.malloc.trim_threshold=268435456"},
      {"glibc.malloc.trim_threshold=0:glibc.malloc.hugetlb=2",
       "glibc.malloc.trim_threshold=0:glibc.malloc.hugetlb=2:glibc.malloc.mmap_threshold=268435456"},
      {all.c_str(), std::nullopt},
      {"glibc.malloc.mmap_threshold=1:glibc.malloc.trim_threshold=1:glibc.malloc.hugetlb=0", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.current ? c.current : "(unset)");
    EXPECT_EQ(WithHeapSettings(c.current), c.expected);
  }
}

}  // namespace
}  // namespace tarnivo
