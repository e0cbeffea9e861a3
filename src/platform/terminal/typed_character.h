#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Typed bytes read as characters of the locale's character set (its
// nl_langinfo(CODESET) name): UTF-8, Latin-1, Latin-9, ASCII for LANG=C. A set
// this system cannot convert is read as ASCII.
class TypedCharacters {
 public:
  enum class Outcome { Character, Incomplete, Invalid };
  explicit TypedCharacters(const std::string& codeset);
  ~TypedCharacters();
  TypedCharacters(const TypedCharacters&) = delete;
  TypedCharacters& operator=(const TypedCharacters&) = delete;

  // Reads the bytes of one character: Character (its code point in `code`)
  // when they are exactly one, Incomplete when more bytes must follow,
  // Invalid when they are no character of the set.
  Outcome decode(std::string_view bytes, char32_t& code);

 private:
  void* converter_;  // an iconv_t to UTF-32LE, or null
};

}  // namespace korvane
