#pragma once

#include <cstdint>

namespace korvane {

struct DateTime {
  int year = 2000;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time of day, to the second.
  virtual DateTime now() = 0;
  // A steady count of milliseconds for measuring waits.
  virtual std::int64_t steadyMilliseconds() = 0;
  virtual void sleepMilliseconds(int milliseconds) = 0;
};

}  // namespace korvane
