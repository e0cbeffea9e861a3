/*
 * Checks the conversions of cp437.h in both directions: single bytes against their UTF-8 forms, a
 * round trip over the table, characters with no byte, and malformed or unmappable UTF-8.
 */
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Each case runs byte to UTF-8 to code point and back to the byte, and also ties the length
// utf8SequenceLength gives for the lead byte to the literal's size.
TEST(Cp437Test, ScreenCharactersMapToTheirUnicodeFormsAndBack) {
  const struct {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0xDA, "┌"}, {0xC4, "─"}, {0xBF, "┐"}, {0xB3, "│"}, {0xC0, "└"}, {0xD9, "┘"},
      {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"}, {0x84, "ä"}, {0x94, "ö"},
      {0x81, "ü"}, {0x8E, "Ä"}, {0x99, "Ö"}, {0x9A, "Ü"}, {0xE1, "ß"}, {0x7F, "⌂"},
      {0x01, "☺"}, {'A', "A"},  {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(cp437ToUtf8(byte), c.utf8) << int(c.byte);
    const std::string utf8 = c.utf8;
    const std::optional<char32_t> code = decodeUtf8(utf8);
    ASSERT_TRUE(code) << int(c.byte);
    EXPECT_EQ(utf8SequenceLength(static_cast<std::uint8_t>(utf8[0])), utf8.size());
    EXPECT_EQ(unicodeToCp437(*code), c.byte) << int(c.byte);
  }
}

// Byte 0 is left out, because its glyph is the space, which maps back to 0x20 rather than to 0.
TEST(Cp437Test, EveryByteSurvivesTheRoundTrip) {
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte);
  }
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_FALSE(unicodeToCp437(U'€'));
  EXPECT_FALSE(unicodeToCp437(U'\U0001F600'));
}

// A lone continuation byte has sequence length 0, so decodeUtf8 rejects it before reading any
// further.
TEST(Cp437Test, MalformedUtf8IsRejected) {
  EXPECT_FALSE(decodeUtf8("\xC3"));            // incomplete
  EXPECT_FALSE(decodeUtf8("\xC3\x28"));        // no continuation byte
  EXPECT_FALSE(decodeUtf8("\xE0\x80\x80"));    // overlong
  EXPECT_FALSE(decodeUtf8("\xED\xA0\x80"));    // surrogate
  EXPECT_FALSE(decodeUtf8("\x84"));            // a continuation byte alone
  EXPECT_EQ(utf8SequenceLength(0x84), 0u);
  EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U'\U0001F600');
}

// 0xFC starts no UTF-8 sequence; "\xC3" at the end needs two bytes with one left; the euro sign
// decodes but has no code page 437 byte.
TEST(Cp437Test, Utf8TextBecomesCodePage437WhereItCan) {
  EXPECT_EQ(utf8ToCp437("Jürgen Weiß"), "J\x81rgen Wei\xE1");
  EXPECT_EQ(utf8ToCp437(""), "");
  EXPECT_FALSE(utf8ToCp437("J\xFCrgen"));  // Latin-1, not UTF-8
  EXPECT_FALSE(utf8ToCp437("abc\xC3"));    // cut inside a character
  EXPECT_FALSE(utf8ToCp437("5 €"));         // no byte for it
}

}  // namespace
}  // namespace korvane
