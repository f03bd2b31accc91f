// The map the reader makes of a block of source to pass over blank and
// comment lines without reading them byte by byte: for every 64 bytes, one
// word of line feeds and one of leading blanks (bit k for byte k).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "reader/lines.h"

namespace sonabrix::reader {

// The bytes that may stand before the comment of a line passed over: white
// space as isWS reads it (the bytes $80 to $FF are negative), not the line feed.
inline constexpr std::array<bool, 256> kLeadingBlank = [] {
  std::array<bool, 256> blank{};
  for (int b = 0; b < 256; ++b)
    blank[static_cast<std::size_t>(b)] = b != '\n' && isWS(b < 128 ? b : b - 256);
  return blank;
}();

// Maps `words` whole words of bytes into feeds and blanks.
using MapWords = void (*)(const unsigned char* bytes, std::size_t words, std::uint64_t* feeds,
                          std::uint64_t* blanks);

// Byte by byte: the reference, and the way on processors without the others.
void MapWordsBytewise(const unsigned char* bytes, std::size_t words, std::uint64_t* feeds,
                      std::uint64_t* blanks);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SONABRIX_MAP_X86 1
// Sixteen bytes at a look (every x86-64 has SSE2).
void MapWordsSse2(const unsigned char* bytes, std::size_t words, std::uint64_t* feeds,
                  std::uint64_t* blanks);
// Thirty-two bytes at a look; only where HasAvx2().
void MapWordsAvx2(const unsigned char* bytes, std::size_t words, std::uint64_t* feeds,
                  std::uint64_t* blanks);
bool HasAvx2();
#endif

// The fastest of them this processor runs.
MapWords BestMapWords();

}  // namespace sonabrix::reader
