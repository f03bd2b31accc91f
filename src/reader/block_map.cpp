/*
 * Builds bit maps of line feeds and leading blanks, one pair of words per 64 bytes, in three
 * interchangeable ways: byte by byte, with SSE2 or with AVX2. BestMapWords picks one for the
 * processor at hand. A change to what counts as blank has to reach the table and both vector
 * versions alike.
 */
#include "reader/block_map.h"

#if defined(SONABRIX_MAP_X86)
#include <immintrin.h>
#endif

namespace sonabrix::reader {

// Reads words * 64 bytes and overwrites that many words in each output; a shorter tail is left to
// the caller.
void MapWordsBytewise(const unsigned char* bytes, std::size_t words, std::uint64_t* feeds,
                      std::uint64_t* blanks) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t f = 0;
    std::uint64_t b = 0;
    for (std::size_t k = 0; k < 64; ++k) {
      // Widened before the shift, as an int could not hold bits 32 to 63.
      f |= static_cast<std::uint64_t>(bytes[w * 64 + k] == '\n') << k;
      b |= static_cast<std::uint64_t>(kLeadingBlank[bytes[w * 64 + k]]) << k;
    }
    feeds[w] = f;
    blanks[w] = b;
  }
}

#if defined(SONABRIX_MAP_X86)
// Signed comparisons: the bytes $80 to $FF are below 33 as well.
void MapWordsSse2(const unsigned char* bytes, std::size_t words, std::uint64_t* feeds,
                  std::uint64_t* blanks) {
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  const __m128i aboveBlank = _mm_set1_epi8(33);
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t f = 0;
    std::uint64_t b = 0;
    for (int q = 0; q < 4; ++q) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + w * 64 + q * 16));
      const __m128i isFeed = _mm_cmpeq_epi8(v, feed);
      const __m128i notBlank = _mm_or_si128(isFeed, _mm_cmpeq_epi8(v, zero));
      // andnot inverts its first operand, so this keeps bytes below 33 except the line feed and 0:
      // a tab (9) sets its bit, a NUL does not.
      const __m128i blank = _mm_andnot_si128(notBlank, _mm_cmplt_epi8(v, aboveBlank));
      f |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(isFeed))} << (q * 16);
      b |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(blank))} << (q * 16);
    }
    feeds[w] = f;
    blanks[w] = b;
  }
}

// The attribute enables AVX2 for this function alone, so the rest of the program still runs on
// processors without it.
__attribute__((target("avx2"))) void MapWordsAvx2(const unsigned char* bytes, std::size_t words,
                                                  std::uint64_t* feeds, std::uint64_t* blanks) {
  const __m256i feed = _mm256_set1_epi8('\n');
  const __m256i zero = _mm256_setzero_si256();
  const __m256i aboveBlank = _mm256_set1_epi8(33);
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t f = 0;
    std::uint64_t b = 0;
    for (int q = 0; q < 2; ++q) {
      const __m256i v =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + w * 64 + q * 32));
      const __m256i isFeed = _mm256_cmpeq_epi8(v, feed);
      const __m256i notBlank = _mm256_or_si256(isFeed, _mm256_cmpeq_epi8(v, zero));
      // AVX2 has no less-than for bytes, hence greater-than with the operands swapped.
      const __m256i blank = _mm256_andnot_si256(notBlank, _mm256_cmpgt_epi8(aboveBlank, v));
      // Through unsigned first: a mask with bit 31 set is a negative int and would otherwise fill
      // the upper half with ones.
      f |= std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(isFeed))} << (q * 32);
      b |= std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(blank))} << (q * 32);
    }
    feeds[w] = f;
    blanks[w] = b;
  }
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}
#endif

MapWords BestMapWords() {
#if defined(SONABRIX_MAP_X86)
  return HasAvx2() ? MapWordsAvx2 : MapWordsSse2;
#else
  return MapWordsBytewise;
#endif
}

}  // namespace sonabrix::reader
