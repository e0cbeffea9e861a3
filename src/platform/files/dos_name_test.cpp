#include "platform/files/dos_name.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(DosNameTest, WildcardPatternsMatchAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"fmalive.*", "FMALIVE.12", true},  // case ignored
      {"fmalive.*", "fmalive", true},     // ".*" allows no extension at all
      {"fmalive.*", "fmalive2.1", false},
      {"*.*", "README", true},
      {"*.msg", "1.MSG", true},
      {"*.msg", "1.MSGX", false},
      {"POINTS??.1*", "points24.123", true},
      {"POINTS??.1*", "points2.123", false},  // "?" is exactly one character
      {"a*b*c", "aXbYbZc", true},           // backtracking over several stars
      {"a*b*c", "aXbYbZ", false},
      {"NAME", "name", true},
      {"", "", true},
      {"*", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(DosNameTest, EqualityIgnoresOnlyAsciiCase) {
  EXPECT_TRUE(equalsIgnoringCase("FdPoint.Pvt", "FDPOINT.PVT"));
  EXPECT_FALSE(equalsIgnoringCase("\x81" "ber", "\x9a" "ber"));  // CP437 umlauts are bytes, not letters
  EXPECT_FALSE(equalsIgnoringCase("abc", "abcd"));
}

}  // namespace
}  // namespace korvane
