/*
 * Checks errorLineText on log lines: mark and time cut off, trailing blanks dropped, and a CR LF
 * continuation joined after its indent with one space.
 */
#include "core/error_echo.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ErrorEcho, AnErrorLinesTextIsOneLineWithoutMarkAndTime) {
  const struct {
    const char* logLine;
    const char* text;
  } cases[] = {
      {"? 10:12:13  wrong pointentry (missing komma), stripped ", "wrong pointentry (missing komma), stripped"},
      {"? 10:12:13  Error at 2404/300 , compared to actual nodelist\r\n            changed to Boss,2:2404/300",
       "Error at 2404/300 , compared to actual nodelist changed to Boss,2:2404/300"},
      {"? 10:12:13  POINTS.TXT does not exist errortag  2", "POINTS.TXT does not exist errortag  2"},
      {"? 10:12:13", ""},
  };
  // The last case is exactly ten characters long, so reading starts at its end and the text stays
  // empty.
  for (const auto& c : cases) EXPECT_EQ(errorLineText(c.logLine), c.text) << c.logLine;
}

}  // namespace
}  // namespace korvane
