/*
 * Decodes the bytes of one typed character into a code point through an iconv converter from the
 * locale's codeset to UTF-32LE, which the constructor opens and the destructor closes. When no
 * converter could be opened, only a single byte below 0x80 counts as a character. Each decode
 * starts from a fresh shift state and accepts the bytes only if they convert to exactly one
 * four-byte code point with no input left over.
 */
#include "platform/terminal/typed_character.h"

#include <cerrno>
#include <cstdint>

#include <iconv.h>

namespace korvane {

namespace {

// iconv_open reports failure as (iconv_t)-1 rather than null, so this value is what the
// constructor checks before keeping the converter.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

}  // namespace

TypedCharacters::TypedCharacters(const std::string& codeset) : converter_(nullptr) {
  const iconv_t converter = iconv_open("UTF-32LE", codeset.c_str());
  if (converter != kNoConverter) converter_ = converter;
}

TypedCharacters::~TypedCharacters() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

TypedCharacters::Outcome TypedCharacters::decode(std::string_view bytes, char32_t& code) {
  if (converter_ == nullptr) {
    if (bytes.size() != 1 || static_cast<unsigned char>(bytes[0]) >= 0x80) return Outcome::Invalid;
    code = static_cast<unsigned char>(bytes[0]);
    return Outcome::Character;
  }
  const auto converter = static_cast<iconv_t>(converter_);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for every character
  // iconv takes a non-const char**, so the view is copied into a string it may advance through.
  std::string input(bytes);
  char* in = input.data();
  std::size_t inLeft = input.size();
  unsigned char out[8] = {};
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  const std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
  const std::size_t written = sizeof out - outLeft;
  if (result == static_cast<std::size_t>(-1)) {
    // EINVAL means the input stops inside a multibyte sequence, such as a lone lead byte of a
    // UTF-8 character.
    if (errno == EINVAL) return Outcome::Incomplete;
    return Outcome::Invalid;  // EILSEQ, or E2BIG: more than one character
  }
  if (written != 4 || inLeft != 0) return Outcome::Invalid;
  // Little-endian bytes E9 00 00 00 give U+00E9.
  code = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24);
  return Outcome::Character;
}

}  // namespace korvane
