#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace korvane {

// Where a DOS text line ends: the first CR or LF from begin on, end when there
// is none. Lines are short and the search runs once per line, so eight bytes
// are tested at a time rather than calling a library search per line end
// kind (a byte equal to CR or LF becomes a zero byte, found by the
// has-zero-byte test; its lowest set bit marks the first one).
inline const char* findLineEnd(const char* begin, const char* end) {
  static_assert(std::endian::native == std::endian::little, "the lowest set bit marks the first byte");
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kReturns = kOnes * '\r';
  constexpr std::uint64_t kFeeds = kOnes * '\n';
  const char* at = begin;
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
