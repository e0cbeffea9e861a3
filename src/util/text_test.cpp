/*
 * Tests the text helpers at their edges: non-ASCII bytes, NULs and tabs, empty input, and texts
 * longer or shorter than the width.
 */
#include "util/text.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(TextHelpers, UpperCaseChangesAsciiLettersOnly) {
  EXPECT_EQ(upperCase("points24.a1z"), "POINTS24.A1Z");
  // CP437 umlauts (0x84 a-umlaut, 0x81 u-umlaut) stay as they are.
  EXPECT_EQ(upperCase("m\x84rz\x81"), "M\x84RZ\x81");
  EXPECT_EQ(upperCase(""), "");
}

TEST(TextHelpers, TrimBlanksRemovesSpacesOnly) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"  a b  ", "a b"},
      {"    ", ""},
      {"", ""},
      {std::string("\0 x \0", 5), std::string("\0 x \0", 5)},
      {"\tx\t ", "\tx\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimBlanks(c.in), c.out) << c.in;
}

TEST(TextHelpers, FitWidthFillsOrCuts) {
  EXPECT_EQ(fitWidth("ab", 4), "ab  ");
  EXPECT_EQ(fitWidth("abcdef", 4), "abcd");
  EXPECT_EQ(fitWidth("", 1), " ");
  // A width shorter than the text cuts it from the right, leaving just the first character.
  EXPECT_EQ(fitWidth("YES", 1), "Y");
}

TEST(TextHelpers, AlignRightPadsOnTheLeftAndCutsFromTheLeft) {
  EXPECT_EQ(alignRight("42", 4), "  42");
  EXPECT_EQ(alignRight("12345", 3), "345");
  EXPECT_EQ(alignRight("abc", 3), "abc");
}

}  // namespace
}  // namespace korvane
