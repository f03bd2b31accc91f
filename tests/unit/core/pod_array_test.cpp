// The growing array keeps every value through its growth, from a few values
// to blocks the allocator remaps, and fills only what it grows by.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/pod_array.h"

namespace {

using sonabrix::PodArray;

TEST(PodArray, KeepsEveryValueThroughGrowth) {
  PodArray<std::uint32_t> values;
  const std::uint32_t n = 3u << 20;  // 12 MB: well past where blocks are mapped on their own
  for (std::uint32_t k = 0; k < n; ++k) values.push_back(k * 2654435761u);
  ASSERT_EQ(values.size(), n);
  std::uint32_t wrong = 0;
  for (std::uint32_t k = 0; k < n; ++k) wrong += values[k] != k * 2654435761u;
  EXPECT_EQ(wrong, 0u);
}

TEST(PodArray, AppendsAndGrowsToWithoutShrinking) {
  PodArray<char> text;
  text.append("abc", 3);
  text.append("", 0);
  text.append("de", 2);
  EXPECT_EQ(std::string(text.data(), text.size()), "abcde");
  text.growTo(8, '-');
  text.growTo(2, '?');  // never shrinks, nothing refilled
  EXPECT_EQ(std::string(text.begin(), text.end()), "abcde---");
  PodArray<char> moved = std::move(text);
  EXPECT_EQ(moved.size(), 8u);
  EXPECT_EQ(moved.back(), '-');
}

}  // namespace
