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

}  // namespace korvane
