/*
 * Small text helpers that work on bytes: ASCII upper-casing, space trimming, fixed-width fitting
 * and right alignment.
 */
#include "util/text.h"

namespace korvane {

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Empty or all-blank text gives an empty string.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string fitWidth(std::string_view text, std::size_t width) {
  std::string result(text.substr(0, width));
  // resize pads with spaces when the text was shorter and changes nothing when it was cut.
  result.resize(width, ' ');
  return result;
}

std::string alignRight(std::string_view text, std::size_t width) {
  // Keeps the last width characters: "12345" at width 3 becomes substr(2), "345".
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace korvane
