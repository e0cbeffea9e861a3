/*
 * Builds the date and time texts from a DateTime. The weekday comes from Zeller's congruence, and
 * the month abbreviation comes from a table that throws a RunError for an index outside 1–12. Each
 * numeric part is zero-padded through snprintf.
 */
#include "util/date_text.h"

#include <array>
#include <cstdio>

#include "platform/run_error.h"

namespace korvane {

std::string twoDigits(int value) {
  char buffer[16];
  // value % 100 keeps the last two digits and %02d adds the leading zero: 1997 → 97, 7 → "07".
  std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
  return buffer;
}

std::string WEEKDAY(const DateTime& today) {
  static constexpr std::array<const char*, 7> kNames = {"Mon", "Tue", "Wed", "Thu",
                                                        "Fri", "Sat", "Sun"};
  // Zeller's congruence: January and February count as months 13 and 14 of
  // the year before (k is the integer part of 1/m + 0.6, i.e. 1 for m <= 2).
  const int k = today.month <= 2 ? 1 : 0;
  const int m = today.month + 12 * k;
  const int y = today.year - k;
  // For 7 Mar 1997 (k = 0, m = 3, y = 1997): 2496 − 19 + 10 + 4 + 6 = 2497, and 2497 % 7 = 5 gives
  // "Fri".
  int w = (5 * y) / 4 - y / 100 + (13 * (m + 1)) / 5 + y / 400 + (today.day - 1);
  w %= 7;
  // Remainder 0 maps to 7, the last name, "Sun".
  if (w == 0) w = 7;
  return kNames[static_cast<std::size_t>(w - 1)];
}

std::string monthAbbreviation(int month) {
  static constexpr std::array<const char*, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Checked before indexing, so a bad month becomes a RunError rather than a read outside the
  // table.
  if (month < 1 || month > 12) throw RunError{kIndexOutOfRange};
  return kMonths[static_cast<std::size_t>(month - 1)];
}

std::string dateText(const DateTime& today) {
  char year[16];
  // The year is padded to at least four digits.
  std::snprintf(year, sizeof year, "%04d", today.year);
  return WEEKDAY(today) + " " + twoDigits(today.day) + " " + monthAbbreviation(today.month) + " " +
         year;
}

std::string timeText(const DateTime& time) {
  return twoDigits(time.hour) + ":" + twoDigits(time.minute) + ":" + twoDigits(time.second);
}

}  // namespace korvane
