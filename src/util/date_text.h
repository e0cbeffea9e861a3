#pragma once

#include <string>

#include "platform/process/clock.h"

namespace korvane {

// WEEKDAY keeps the name the date texts have always had: the three-letter
// English weekday name of the date (Zeller's congruence).
std::string WEEKDAY(const DateTime& today);
// "Fri 07 Mar 1997": weekday, day with leading zero, month abbreviation, year.
std::string dateText(const DateTime& today);
// 1 -> "Jan" ... 12 -> "Dec".
std::string monthAbbreviation(int month);
// The last two digits of a number 0 or above, with a leading zero: 7 -> "07",
// 1997 -> "97".
std::string twoDigits(int value);
// "hh:mm:ss", 24-hour clock.
std::string timeText(const DateTime& time);

}  // namespace korvane
