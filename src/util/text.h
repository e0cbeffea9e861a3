#pragma once

#include <string>
#include <string_view>

namespace korvane {

// ASCII letters only, as DOS does; other bytes stay.
std::string upperCase(std::string_view text);
// Removes leading and trailing blanks (spaces only; NUL and tabs stay).
std::string trimBlanks(std::string_view text);
// Filled with spaces or cut to exactly width characters.
std::string fitWidth(std::string_view text, std::size_t width);
// Right-aligned in width columns (cut from the left when longer).
std::string alignRight(std::string_view text, std::size_t width);
// The value, or the fall-back when the value is empty.
inline std::string orDefault(std::string value, const std::string& fallBack) {
  return value.empty() ? fallBack : value;
}

}  // namespace korvane
