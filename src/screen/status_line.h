#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/console.h"
#include "screen/primitives.h"

namespace korvane {

// The status line of a conversion: row 19, 68 characters from column 6,
// cleared in the message's colour before every message.
constexpr std::size_t kStatusWidth = 68;

inline void showStatus(Console& console, std::string_view text, int column, int colour) {
  printAt(console, 19, 6, std::string(kStatusWidth, ' '), colour);
  printAt(console, 19, column, text.substr(0, kStatusWidth), colour);
}

inline void showCentredStatus(Console& console, std::string_view text, int colour) {
  const std::string_view shown = text.substr(0, kStatusWidth);
  showStatus(console, shown, centredColumn(shown), colour);
}

}  // namespace korvane
