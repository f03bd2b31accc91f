// The block map: every way of making it gives the bits the byte-by-byte
// reference gives, and the reference marks what the reader reads as line
// feeds and leading blanks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "reader/block_map.h"
#include "reader/lines.h"

namespace {

using namespace sonabrix::reader;

// Bytes of every value, with line feeds, blanks and 0 bytes thick among them.
std::vector<unsigned char> Bytes(std::size_t words, unsigned seed) {
  std::mt19937 rng(seed);
  const unsigned char common[] = {'\n', ' ', '\t', '\r', 0, ';', 'c', 0x80, 0xFF, 32, 33, 1};
  std::vector<unsigned char> bytes(words * 64);
  for (unsigned char& b : bytes)
    b = rng() % 2 ? common[rng() % sizeof common] : static_cast<unsigned char>(rng());
  return bytes;
}

struct Map {
  std::vector<std::uint64_t> feeds, blanks;
  bool operator==(const Map&) const = default;
};

Map MapOf(MapWords map, const std::vector<unsigned char>& bytes) {
  const std::size_t words = bytes.size() / 64;
  Map m{std::vector<std::uint64_t>(words), std::vector<std::uint64_t>(words)};
  map(bytes.data(), words, m.feeds.data(), m.blanks.data());
  return m;
}

TEST(BlockMap, ReferenceMarksFeedsAndLeadingBlanks) {
  const auto bytes = Bytes(16, 3);
  const Map m = MapOf(MapWordsBytewise, bytes);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const int c = static_cast<signed char>(bytes[k]);
    const bool feed = (m.feeds[k / 64] >> (k % 64)) & 1;
    const bool blank = (m.blanks[k / 64] >> (k % 64)) & 1;
    EXPECT_EQ(feed, c == '\n') << k;
    EXPECT_EQ(blank, c != '\n' && isWS(c) != 0) << k << " byte " << int{bytes[k]};
  }
}

TEST(BlockMap, EveryWayGivesTheReference) {
  std::vector<std::pair<const char*, MapWords>> ways = {{"best", BestMapWords()}};
#if defined(SONABRIX_MAP_X86)
  ways.push_back({"sse2", MapWordsSse2});
  if (HasAvx2()) ways.push_back({"avx2", MapWordsAvx2});
#endif
  // Every byte value in every position of a word, and random blocks.
  std::vector<unsigned char> all(256 * 64);
  for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<unsigned char>(k / 64 + k);
  for (const auto& bytes : {all, Bytes(1, 1), Bytes(1024, 2)})
    for (const auto& [name, way] : ways)
      EXPECT_EQ(MapOf(way, bytes), MapOf(MapWordsBytewise, bytes)) << name;
}

}  // namespace
