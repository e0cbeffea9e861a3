#pragma once

#include <cstddef>
#include <string_view>

#include "platform/byte_scan.h"

namespace korvane {

// Where a DOS text line ends: the first CR or LF from begin on, end when there
// is none.
inline const char* findLineEnd(const char* begin, const char* end) {
  std::size_t at;
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  return findBytes<ByteChunk, '\r', '\n'>(text, &at, 1) == 1 ? begin + at : end;
}

// Where a DOS text line ends, or the text itself at a Ctrl-Z (the end-of-file
// mark of DOS editors): the first CR, LF or Ctrl-Z from begin on, end when
// there is none. One pass, as findLineEnd.
inline constexpr char kEndOfText = 0x1A;
inline const char* findLineOrTextEnd(const char* begin, const char* end) {
  std::size_t at;
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  return findBytes<ByteChunk, '\r', '\n', kEndOfText>(text, &at, 1) == 1 ? begin + at : end;
}

}  // namespace korvane
