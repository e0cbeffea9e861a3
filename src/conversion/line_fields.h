#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/run_error.h"

namespace korvane {

// Field walking over views of a list line, so that the hot path of the reader
// copies nothing; dropping a field is dropFirstField of the text helpers.

inline bool isDigitOneToNine(char c) { return c >= '1' && c <= '9'; }

// Every field of every line passes here. Fields are short, so a library search
// call per field costs more than it saves; eight bytes are tested at a time
// instead (a byte equal to the comma becomes a zero byte, found by the
// classic has-zero-byte test; its lowest set bit marks the first one).
inline std::size_t commaIn(std::string_view text) {
  static_assert(std::endian::native == std::endian::little, "the lowest set bit marks the first byte");
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kCommas = kOnes * static_cast<unsigned char>(',');
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    word ^= kCommas;
    const std::uint64_t zeroBytes = (word - kOnes) & ~word & kHighBits;
    if (zeroBytes != 0) return i + static_cast<std::size_t>(std::countr_zero(zeroBytes)) / 8;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == ',') return i;
  }
  return std::string_view::npos;
}

inline bool hasComma(std::string_view text) { return commaIn(text) != std::string_view::npos; }

// The text before the first comma; error 5 when there is none.
inline std::string_view takeViewField(std::string_view text) {
  const auto comma = commaIn(text);
  if (comma == std::string_view::npos) throw RunError{5};
  return text.substr(0, comma);
}

// Takes the first field and drops it with its comma in one pass; error 5 when
// there is no comma.
inline std::string_view nextField(std::string_view& text) {
  const std::string_view field = takeViewField(text);
  text.remove_prefix(field.size() + 1);
  return field;
}

// The text before the first comma, or the whole text when it has none.
inline std::string_view beforeComma(std::string_view text) {
  return text.substr(0, commaIn(text));
}

// The text after the first comma, or the whole text when it has none.
inline std::string_view afterComma(std::string_view text) {
  const auto comma = commaIn(text);
  return comma == std::string_view::npos ? text : text.substr(comma + 1);
}

}  // namespace korvane
