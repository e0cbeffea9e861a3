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

// The end-of-file mark of DOS editors: a Ctrl-Z ends the text.
inline constexpr char kEndOfText = 0x1A;

}  // namespace korvane
