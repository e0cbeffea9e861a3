#pragma once

#include <string>

#include "platform/clock.h"

namespace korvane {

// Three-letter English weekday name of the date (Zeller's congruence).
std::string WEEKDAY(const DateTime& today);
// "Fri 07 Mar 1997": weekday, day with leading zero, month abbreviation, year.
std::string dateText(const DateTime& today);
// 1 -> "Jan" ... 12 -> "Dec".
std::string monthAbbreviation(int month);
// "hh:mm:ss", 24-hour clock.
std::string timeText(const DateTime& time);

}  // namespace korvane
