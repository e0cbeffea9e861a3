#pragma once

#include <string_view>

#include "platform/run_error.h"

namespace korvane {

// Field walking over views of a list line, so that the hot path of the reader
// copies nothing: the same take and drop as the text helpers.

inline bool isDigitOneToNine(char c) { return c >= '1' && c <= '9'; }

// Fields are short: a plain loop beats a library search call per field.
inline std::size_t commaIn(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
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

// Drops the first field with its comma; a text without a comma stays.
inline std::string_view& dropViewField(std::string_view& text) { return text = afterComma(text); }

}  // namespace korvane
