/*
 * Converts between code page 437 bytes and Unicode. A 256-entry table gives each byte its glyph,
 * and a linear search over the same table answers the reverse. A UTF-8 encoder and a strict
 * decoder join the two, so CP437 text can be written out as UTF-8 and UTF-8 read back as CP437.
 * utf8ToCp437 splits its input with utf8SequenceLength, decodes each piece with decodeUtf8 and
 * maps it with unicodeToCp437, and fails the whole text at the first piece any step rejects.
 */
#include "platform/terminal/cp437.h"

#include <array>

namespace korvane {

namespace {

// Bytes 0-31 and 127 as the symbols a DOS screen draws for them, 128-255 as
// the letters, box drawing and shades of the code page.
constexpr std::array<char16_t, 256> kGlyphs = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    u' ',  u'!',  u'"',  u'#',  u'$',  u'%',  u'&',  u'\'', u'(',  u')',  u'*',  u'+',  u',',
    u'-',  u'.',  u'/',  u'0',  u'1',  u'2',  u'3',  u'4',  u'5',  u'6',  u'7',  u'8',  u'9',
    u':',  u';',  u'<',  u'=',  u'>',  u'?',  u'@',  u'A',  u'B',  u'C',  u'D',  u'E',  u'F',
    u'G',  u'H',  u'I',  u'J',  u'K',  u'L',  u'M',  u'N',  u'O',  u'P',  u'Q',  u'R',  u'S',
    u'T',  u'U',  u'V',  u'W',  u'X',  u'Y',  u'Z',  u'[',  u'\\', u']',  u'^',  u'_',  u'`',
    u'a',  u'b',  u'c',  u'd',  u'e',  u'f',  u'g',  u'h',  u'i',  u'j',  u'k',  u'l',  u'm',
    u'n',  u'o',  u'p',  u'q',  u'r',  u's',  u't',  u'u',  u'v',  u'w',  u'x',  u'y',  u'z',
    u'{',  u'|',  u'}',  u'~',  u'\u2302',
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

}  // namespace

// A uint8_t runs from 0 to 255, so the index cannot leave the 256-entry table.
char32_t cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

std::optional<std::uint8_t> unicodeToCp437(char32_t code) {
  // Every code point below 0x80 maps to the byte of the same value, control codes included,
  // although the table shows bytes 1 to 31 and 127 as symbols; those symbols still find their
  // bytes through the search below.
  if (code < 0x80) return static_cast<std::uint8_t>(code);
  // Starting at 1 keeps NUL out of the answers; its glyph, the space, is already answered with
  // 0x20 above. Each call costs up to 255 comparisons.
  for (int byte = 1; byte < 256; ++byte) {
    if (kGlyphs[byte] == code) return static_cast<std::uint8_t>(byte);
  }
  // A code point in no entry, such as U+20AC, has no byte.
  return std::nullopt;
}

// Takes the shortest form by range: U+00E4 is below 0x800, so it gives 0xC0 | 0x03 = 0xC3 and 0x80
// | 0x24 = 0xA4.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // Every table glyph above 0x7F lies below 0x10000 and takes this branch or the one above; for
    // instance U+2500 gives 0xE2, 0x94, 0x80.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // From 0x10000 on, 21 bits are spread as 3 in the lead byte and 6 in each of three
    // continuation bytes.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // Only a lower bound: each CP437 byte becomes one to three UTF-8 bytes.
  out.reserve(cp437.size());
  for (char c : cp437) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

// 0xC0 and 0xC1 could only start overlong two-byte forms, and leads from 0xF5 on would pass
// U+10FFFF; these and the continuation bytes 0x80 to 0xBF give 0.
std::size_t utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<char32_t> decodeUtf8(std::string_view sequence) {
  if (sequence.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(sequence[0]);
  const std::size_t length = utf8SequenceLength(lead);
  if (length == 0 || sequence.size() != length) return std::nullopt;
  // kLeadMask keeps the 7, 5, 4 or 3 payload bits of the lead byte for each length; kSmallest is
  // the lowest code point that needs that length, so anything below it is overlong.
  static constexpr std::uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code = lead & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(sequence[i]);
    // Each continuation byte must have the form 10xxxxxx.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 gives 0xD800, a surrogate.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  return code;
}

// Empty input gives an empty string, not nullopt; any failure drops the whole text.
std::optional<std::string> utf8ToCp437(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const std::size_t length = utf8SequenceLength(static_cast<std::uint8_t>(utf8[0]));
    // A lead byte that starts no sequence, or a sequence cut off by the end of the input, fails
    // before decodeUtf8 sees it.
    if (length == 0 || length > utf8.size()) return std::nullopt;
    const std::optional<char32_t> code = decodeUtf8(utf8.substr(0, length));
    if (!code) return std::nullopt;
    const std::optional<std::uint8_t> byte = unicodeToCp437(*code);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace korvane
