#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane {

// Every line end and every field of every list line is searched once, and
// lines and fields are short: a library search call per line or field costs
// more than it saves. Bytes are tested a chunk at a time instead, giving a
// mask with the wanted bytes marked.

// The high bit of each byte of word that lies from Low to High, the others
// clear. The low seven bits are added without a carry into the next byte, so
// every byte is told by itself, not only the first; a byte above 127 has its
// own high bit set and is never marked.
template <unsigned char Low, unsigned char High>
constexpr std::uint64_t bytesFromTo(std::uint64_t word) {
  static_assert(Low <= High && High < 0x80, "a range below 128");
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t fromLow = low7 + kOnes * (0x80 - Low);
  const std::uint64_t pastHigh = low7 + kOnes * (0x80 - High - 1);
  return fromLow & ~pastHigh & ~word & kHighBits;
}

// The portable chunk: eight bytes, one mask bit in eight per byte.
struct WordChunk {
  static constexpr std::size_t kBytes = 8;
  static constexpr unsigned kBitsPerByte = 8;
  template <char... Wanted>
  static std::uint64_t mask(const char* bytes) {
    static_assert(std::endian::native == std::endian::little, "the lowest set bit marks the first byte");
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return (bytesFromTo<static_cast<unsigned char>(Wanted), static_cast<unsigned char>(Wanted)>(word) | ...);
  }
};

#if defined(__SSE2__)
// Sixteen bytes with one compare per wanted byte; one mask bit per byte.
struct Sse2Chunk {
  static constexpr std::size_t kBytes = 16;
  static constexpr unsigned kBitsPerByte = 1;
  template <char... Wanted>
  static std::uint64_t mask(const char* bytes) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Wanted)))), ...);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
  }
};
using ByteChunk = Sse2Chunk;
#else
using ByteChunk = WordChunk;
#endif

// Writes the positions of the first `wanted` bytes of text that are one of
// Wanted to `at`, in one pass, and returns how many there are (at most
// wanted). Nothing past the text is read: the last partial chunk is the
// text's last whole chunk with the bytes already searched left out, or, in a
// text shorter than a chunk, a copy in a blank one.
template <class Chunk, char... Wanted>
std::size_t findBytes(std::string_view text, std::size_t* at, std::size_t wanted) {
  static_assert(((Wanted != '\0') && ...), "the blank chunk is zero bytes");
  std::size_t found = 0;
  const auto collect = [&](std::uint64_t mask, std::size_t offset) {
    for (; mask != 0; mask &= mask - 1) {
      at[found++] = offset + static_cast<std::size_t>(std::countr_zero(mask)) / Chunk::kBitsPerByte;
      if (found == wanted) return true;
    }
    return false;
  };
  if (wanted == 0) return 0;
  std::size_t i = 0;
  for (; i + Chunk::kBytes <= text.size(); i += Chunk::kBytes) {
    if (collect(Chunk::template mask<Wanted...>(text.data() + i), i)) return found;
  }
  if (i == text.size()) return found;
  if (i > 0) {
    const std::size_t lastChunk = text.size() - Chunk::kBytes;
    collect(Chunk::template mask<Wanted...>(text.data() + lastChunk) >> (i - lastChunk) * Chunk::kBitsPerByte, i);
    return found;
  }
  char blank[Chunk::kBytes] = {};
  std::memcpy(blank, text.data(), text.size());
  collect(Chunk::template mask<Wanted...>(blank), 0);
  return found;
}

}  // namespace korvane
