#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/run_error.h"

namespace korvane {

// Field walking over views of a list line, so that the hot path of the reader
// copies nothing; dropping a field is dropFirstField of the text helpers.

inline bool isDigitOneToNine(char c) { return c >= '1' && c <= '9'; }

// Every field of every line passes here. Fields are short, so a library search
// call per field costs more than it saves; a chunk of bytes is compared with
// the comma at once instead, giving a mask with the comma bytes marked.
// The portable chunk is eight bytes: a byte equal to the comma becomes a zero
// byte, whose high bit the exact zero-byte test sets (no borrow between
// bytes, so every comma of the chunk is marked, not only the first).
struct PortableCommaChunk {
  static constexpr std::size_t kBytes = 8;
  static constexpr unsigned kBitsPerByte = 8;
  static std::uint64_t mask(const char* bytes) {
    static_assert(std::endian::native == std::endian::little, "the lowest set bit marks the first byte");
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    word ^= 0x0101010101010101ULL * static_cast<unsigned char>(',');
    return ~(((word & kLow7) + kLow7) | word | kLow7);
  }
};

#if defined(__SSE2__)
// Sixteen bytes with one compare; one mask bit per byte.
struct Sse2CommaChunk {
  static constexpr std::size_t kBytes = 16;
  static constexpr unsigned kBitsPerByte = 1;
  static std::uint64_t mask(const char* bytes) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(','))));
  }
};
using CommaChunk = Sse2CommaChunk;
#else
using CommaChunk = PortableCommaChunk;
#endif

// Writes the positions of the first `wanted` commas of text to `at` in one
// pass and returns how many there are (at most wanted). Nothing past the text
// is read: the last partial chunk is the text's last whole chunk with the
// bytes already searched left out, or, in a text shorter than a chunk, a copy
// in a blank one.
template <class Chunk = CommaChunk>
std::size_t findCommas(std::string_view text, std::size_t* at, std::size_t wanted) {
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
    if (collect(Chunk::mask(text.data() + i), i)) return found;
  }
  if (i == text.size()) return found;
  if (i > 0) {
    const std::size_t lastChunk = text.size() - Chunk::kBytes;
    collect(Chunk::mask(text.data() + lastChunk) >> (i - lastChunk) * Chunk::kBitsPerByte, i);
    return found;
  }
  char blank[Chunk::kBytes] = {};
  std::memcpy(blank, text.data(), text.size());
  collect(Chunk::mask(blank), 0);
  return found;
}

// Whether two fields are equal. A point's phone is compared with its boss's on
// every point line, and most phones are 8 to 16 characters long: two words
// from each end tell it without a library call.
inline bool sameField(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() < 8 || a.size() > 16) return a == b;
  std::uint64_t words[4];
  std::memcpy(&words[0], a.data(), 8);
  std::memcpy(&words[1], a.data() + a.size() - 8, 8);
  std::memcpy(&words[2], b.data(), 8);
  std::memcpy(&words[3], b.data() + b.size() - 8, 8);
  return words[0] == words[2] && words[1] == words[3];
}

inline std::size_t commaIn(std::string_view text) {
  std::size_t at;
  return findCommas(text, &at, 1) == 1 ? at : std::string_view::npos;
}

// The text before the first comma; error 5 when there is none.
inline std::string_view takeViewField(std::string_view text) {
  const auto comma = commaIn(text);
  if (comma == std::string_view::npos) throw RunError{kIllegalFunctionCall};
  return text.substr(0, comma);
}

// The text before the first comma, or the whole text when it has none.
inline std::string_view beforeComma(std::string_view text) {
  return text.substr(0, commaIn(text));
}

}  // namespace korvane
