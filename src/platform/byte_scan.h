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
// Thirty-two bytes, two registers of sixteen with one compare per wanted
// byte each; one mask bit per byte. A list line is some 70 bytes: two steps
// and a last partial one.
struct Sse2Chunk {
  static constexpr std::size_t kBytes = 32;
  static constexpr unsigned kBitsPerByte = 1;
  template <char... Wanted>
  static std::uint64_t mask(const char* bytes) {
    return half<Wanted...>(bytes) | half<Wanted...>(bytes + 16) << 16;
  }

 private:
  template <char... Wanted>
  static std::uint64_t half(const char* bytes) {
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

// Hands take(chunk, shift, offset) the chunks of text from the front, until
// take returns true: the masks of a chunk shifted right by shift mark the
// bytes from offset on. Nothing past the text is read: the last partial
// chunk is the text's last whole chunk with the bytes already searched
// shifted out, or, in a text shorter than a chunk, a copy in a blank one
// (zero bytes, which no search looks for).
template <class Chunk, class Take>
void scanChunks(std::string_view text, const Take& take) {
  std::size_t i = 0;
  for (; i + Chunk::kBytes <= text.size(); i += Chunk::kBytes) {
    if (take(text.data() + i, 0u, i)) return;
  }
  if (i == text.size()) return;
  if (i > 0) {
    const std::size_t lastChunk = text.size() - Chunk::kBytes;
    take(text.data() + lastChunk, static_cast<unsigned>(i - lastChunk) * Chunk::kBitsPerByte, i);
    return;
  }
  char blank[Chunk::kBytes] = {};
  std::memcpy(blank, text.data(), text.size());
  take(static_cast<const char*>(blank), 0u, std::size_t{0});
}

// The position of the byte a mask's lowest bit marks.
template <class Chunk>
std::size_t firstMarked(std::uint64_t mask, std::size_t offset) {
  return offset + static_cast<std::size_t>(std::countr_zero(mask)) / Chunk::kBitsPerByte;
}

// Writes the positions of the first `wanted` bytes of text that are one of
// Wanted to `at`, in one pass, and returns how many there are (at most
// wanted).
template <class Chunk, char... Wanted>
std::size_t findBytes(std::string_view text, std::size_t* at, std::size_t wanted) {
  static_assert(((Wanted != '\0') && ...), "the blank chunk is zero bytes");
  std::size_t found = 0;
  if (wanted == 0) return 0;
  scanChunks<Chunk>(text, [&](const char* chunk, unsigned shift, std::size_t offset) {
    for (std::uint64_t mask = Chunk::template mask<Wanted...>(chunk) >> shift; mask != 0; mask &= mask - 1) {
      at[found++] = firstMarked<Chunk>(mask, offset);
      if (found == wanted) return true;
    }
    return false;
  });
  return found;
}

// The line at the front of text: where it ends (at its first byte that is one
// of Ends, text.size() when none is) and its commas before that end, found in
// the same pass; the positions of the first `wanted` of them are written to
// `comma`.
struct LineScan {
  std::size_t end;
  std::size_t commas;  // at most wanted
};
template <class Chunk, char... Ends>
LineScan scanLine(std::string_view text, std::size_t* comma, std::size_t wanted) {
  static_assert(((Ends != '\0') && ...), "the blank chunk is zero bytes");
  LineScan scan{text.size(), 0};
  scanChunks<Chunk>(text, [&](const char* chunk, unsigned shift, std::size_t offset) {
    const std::uint64_t ends = Chunk::template mask<Ends...>(chunk) >> shift;
    std::uint64_t commas = Chunk::template mask<','>(chunk) >> shift;
    if (ends != 0) commas &= (ends & (~ends + 1)) - 1;  // those before the line end
    for (; commas != 0 && scan.commas < wanted; commas &= commas - 1) comma[scan.commas++] = firstMarked<Chunk>(commas, offset);
    if (ends == 0) return false;
    scan.end = firstMarked<Chunk>(ends, offset);
    return true;
  });
  return scan;
}

}  // namespace korvane
