#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane {

// Where a DOS text line ends: the first CR or LF from begin on, end when there
// is none. Lines are short and the search runs once per line, so eight bytes
// are tested at a time rather than calling a library search per line end
// kind (a byte equal to CR or LF becomes a zero byte, found by the
// has-zero-byte test; its lowest set bit marks the first one). Where the
// machine has SSE2, sixteen bytes are compared at once first.
inline const char* findLineEnd(const char* begin, const char* end) {
  static_assert(std::endian::native == std::endian::little, "the lowest set bit marks the first byte");
  const char* at = begin;
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
    if (found != 0) return at + std::countr_zero(static_cast<unsigned>(found));
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kReturns = kOnes * '\r';
  constexpr std::uint64_t kFeeds = kOnes * '\n';
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t returns = word ^ kReturns;
    const std::uint64_t feeds = word ^ kFeeds;
    const std::uint64_t found = (((returns - kOnes) & ~returns) | ((feeds - kOnes) & ~feeds)) & kHighBits;
    if (found != 0) return at + std::countr_zero(found) / 8;
  }
  for (; at < end; ++at) {
    if (*at == '\r' || *at == '\n') return at;
  }
  return end;
}

}  // namespace korvane
