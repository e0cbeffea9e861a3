/*
 * Converts the program's code page 437 texts into the encoding of the current LC_CTYPE, and sets
 * LC_CTYPE from the environment. useTerminalLocale is meant to run before cp437ToLocale, which
 * reads the codeset of whatever LC_CTYPE is set at the time of the call. Conversion goes from
 * CP437 to UTF-8, and from there through iconv into the locale's codeset.
 */
#include "platform/terminal/locale_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <iconv.h>
#include <langinfo.h>

#include "platform/terminal/cp437.h"

namespace korvane {

namespace {

// nl_langinfo(CODESET) follows the current LC_CTYPE, so the answer changes after any setlocale
// call.
bool isUtf8Codeset() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The locale name setlocale would use: the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty.
std::string requestedLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The parameter is a copy so it can be lowercased in place; "en_US.UTF-8" and "de_DE.utf8" both
// match.
bool namesUtf8(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

}  // namespace

bool useTerminalLocale() {
  // setlocale returns nullptr when the named locale is not installed. Only then, and only if the
  // name claims UTF-8, is C.UTF-8 tried; if that also fails, LC_CTYPE keeps its old value.
  if (std::setlocale(LC_CTYPE, "") == nullptr && namesUtf8(requestedLocale())) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  return isUtf8Codeset();
}

std::string cp437ToLocale(std::string_view cp437) {
  std::string utf8 = cp437ToUtf8(cp437);
  if (isUtf8Codeset()) return utf8;
  // "//TRANSLIT" asks iconv for approximations (ß as "ss") instead of failing on characters the
  // codeset lacks.
  const std::string target = std::string(nl_langinfo(CODESET)) + "//TRANSLIT";
  iconv_t converter = iconv_open(target.c_str(), "UTF-8");
  std::string out;
  // Without a converter, ASCII bytes pass through and each byte from 0x80 up becomes one '?'.
  if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
    for (unsigned char c : cp437) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  }
  char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  char buffer[256];
  // A full 256-byte buffer shows as E2BIG after its converted part is appended, and the loop goes
  // on with an empty buffer.
  while (inLeft > 0) {
    char* outPointer = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // A character without any form in the encoding: skip its UTF-8 sequence.
    const std::size_t length = std::max<std::size_t>(utf8SequenceLength(static_cast<std::uint8_t>(*in)), 1);
    // The max keeps each skip at one byte or more, and the min keeps it from running past the end
    // of the input.
    const std::size_t skipped = std::min(length, inLeft);
    in += skipped;
    inLeft -= skipped;
    out += '?';
  }
  // Only reached after iconv_open succeeded; the early return above has no converter to close.
  iconv_close(converter);
  return out;
}

}  // namespace korvane
