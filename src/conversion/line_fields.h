#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/byte_scan.h"
#include "platform/run_error.h"

namespace korvane {

// Field walking over views of a list line, so that the hot path of the reader
// copies nothing; dropping a field is dropFirstField of
// util/path_helpers.h.

inline bool isDigitOneToNine(char c) { return c >= '1' && c <= '9'; }

// Writes the positions of the first `wanted` commas of text to `at` in one
// pass and returns how many there are (at most wanted).
template <class Chunk = ByteChunk>
std::size_t findCommas(std::string_view text, std::size_t* at, std::size_t wanted) {
  return findBytes<Chunk, ','>(text, at, wanted);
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

// The commas of a list line that its handlers go by: a Host or point line is
// taken apart at its first seven.
struct LineCommas {
  static constexpr std::size_t kWanted = 7;
  std::size_t at[kWanted];
  std::size_t count = 0;
};

// The commas of a line that was not scanned for them as it was cut.
inline LineCommas commasOf(std::string_view line) {
  LineCommas commas;
  commas.count = findCommas(line, commas.at, LineCommas::kWanted);
  return commas;
}

inline std::size_t commaIn(std::string_view text) {
  std::size_t at;
  return findCommas(text, &at, 1) == 1 ? at : std::string_view::npos;
}

// The text before the first comma; error 5 when there is none.
inline std::string_view takeViewField(std::string_view text) {
  const auto comma = commaIn(text);
  if (comma == std::string_view::npos) {
    throw RunError{.number = kIllegalFunctionCall,
                   .malformed = "no comma after \"" + std::string(text.substr(0, 20)) + "\""};
  }
  return text.substr(0, comma);
}

// The text before the first comma, or the whole text when it has none.
inline std::string_view beforeComma(std::string_view text) {
  return text.substr(0, commaIn(text));
}

}  // namespace korvane
