/*
 * A test clock that reports its start time plus the whole seconds slept, and moves forward only
 * through sleepMilliseconds, which also passes the running total to onSleep.
 */
#include "platform/test_doubles.h"

#include <ctime>

namespace korvane {

DateTime TestClock::now() {
  std::tm tm{};
  tm.tm_year = start_.year - 1900;
  tm.tm_mon = start_.month - 1;
  tm.tm_mday = start_.day;
  tm.tm_hour = start_.hour;
  tm.tm_min = start_.minute;
  // 59 seconds plus 1500 ms makes 60, which timegm then carries into the next minute.
  tm.tm_sec = start_.second + static_cast<int>(elapsed_ / 1000);
  tm.tm_isdst = 0;
  timegm(&tm);  // normalises the fields
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void TestClock::sleepMilliseconds(int milliseconds) {
  elapsed_ += milliseconds;
  if (onSleep) onSleep(elapsed_);
}

}  // namespace korvane
