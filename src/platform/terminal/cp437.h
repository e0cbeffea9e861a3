#pragma once

// Code page 437, the character set of every text the program handles, and its
// Unicode form for terminals and plain output lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The glyph a DOS screen shows for the byte (control bytes as their symbols,
// NUL as a blank).
char32_t cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is the code point; nullopt when code page 437 has none.
std::optional<std::uint8_t> unicodeToCp437(char32_t code);

void appendUtf8(std::string& out, char32_t code);
std::string cp437ToUtf8(std::string_view cp437);

// The length of the UTF-8 sequence a lead byte starts; 0 when it starts none.
std::size_t utf8SequenceLength(std::uint8_t lead);
// The code point of one complete sequence (as long as its lead byte says);
// nullopt when it is malformed, overlong or a surrogate.
std::optional<char32_t> decodeUtf8(std::string_view sequence);
// UTF-8 text in code page 437; nullopt when it is not UTF-8 or holds a
// character the code page has no byte for.
std::optional<std::string> utf8ToCp437(std::string_view utf8);

}  // namespace korvane
