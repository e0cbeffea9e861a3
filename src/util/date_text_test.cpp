/*
 * Tests the date texts against known calendar days, the month table's bounds and the time format.
 */
#include "util/date_text.h"

#include <gtest/gtest.h>

#include "platform/run_error.h"

namespace korvane {
namespace {

TEST(DateText, WeekdayAndLongDate) {
  struct Case {
    DateTime date;
    const char* text;
  };
  const Case cases[] = {
      {{1997, 3, 7}, "Fri 07 Mar 1997"},
      {{2000, 1, 1}, "Sat 01 Jan 2000"},   // January counts as month 13 of 1999
      {{1997, 3, 9}, "Sun 09 Mar 1997"},   // remainder 0 is Sunday
      {{2000, 2, 29}, "Tue 29 Feb 2000"},  // leap day, February as month 14
      {{1996, 3, 14}, "Thu 14 Mar 1996"},
      {{2024, 12, 31}, "Tue 31 Dec 2024"},
      {{1900, 3, 1}, "Thu 01 Mar 1900"},  // century year that is no leap year
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dateText(c.date), c.text);
    // The long date starts with the weekday, so its first three characters must equal WEEKDAY's
    // result.
    EXPECT_EQ(WEEKDAY(c.date), std::string(c.text, 3));
  }
}

TEST(DateText, MonthAbbreviations) {
  EXPECT_EQ(monthAbbreviation(1), "Jan");
  EXPECT_EQ(monthAbbreviation(5), "May");
  EXPECT_EQ(monthAbbreviation(12), "Dec");
  // 0 and 13 are the values just outside the table. Each must throw kIndexOutOfRange, which
  // carries number 9.
  for (int bad : {0, 13}) {
    try {
      monthAbbreviation(bad);
      // Reached only if no exception was thrown.
      ADD_FAILURE() << bad;
    } catch (const RunError& error) {
      EXPECT_EQ(error.number, 9);
    }
  }
}

TEST(DateText, TimeHasTwoDigitsEach) {
  // The fields are year, month, day, hour, minute and second, in that order.
  EXPECT_EQ(timeText({2000, 1, 1, 8, 0, 1}), "08:00:01");
  EXPECT_EQ(timeText({2000, 1, 1, 23, 59, 59}), "23:59:59");
}

}  // namespace
}  // namespace korvane
