#include "conversion/line_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// The eight-bytes-at-a-time search must find exactly what a plain search
// finds: at every position, across the word boundaries, with bytes above 127
// and a comma's neighbours (+ and -) around it.
TEST(CommaIn, FindsTheFirstCommaWhereverItStands) {
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t comma = 0; comma <= length; ++comma) {
      for (char filler : {'a', '+', '-', '\xE1', '\x80', '\xFF'}) {
        std::string text(length, filler);
        if (comma < length) text[comma] = ',';
        if (comma + 3 < length) text[comma + 3] = ',';
        EXPECT_EQ(commaIn(text), text.find(','))
            << "length " << length << " comma " << comma << " filler " << int(filler);
      }
    }
  }
}

}  // namespace
}  // namespace korvane
