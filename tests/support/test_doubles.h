#pragma once

// System services for tests: a display that only remembers, scripted keys, a
// clock that is set and advanced by hand, a stop request raised by hand, an
// environment from a map.

#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace korvane {

class RecordingDisplay : public Display {
 public:
  // A forced refresh is what a person would see at that moment.
  void refresh(const Console& console, bool force) override {
    if (force) presented.push_back(console.dump());
  }
  void beep() override {}
  void plainLine(std::string_view cp437) override { lines.emplace_back(cp437); }
  void errorLine(std::string_view cp437) override { errorLines.emplace_back(cp437); }
  void finish(const Console&) override { finished = true; }
  bool fullScreen() const override { return whole; }
  std::vector<std::string> lines;
  std::vector<std::string> errorLines;
  std::vector<std::string> presented;  // the grid at each forced refresh
  bool finished = false;
  bool whole = true;  // a test sets false for a pipe or a small terminal
};

class ScriptedKeyboard : public Keyboard {
 public:
  std::optional<std::string> readKey() override {
    if (keys.empty()) return std::nullopt;
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  std::deque<std::string> keys;
};

// sleepMilliseconds advances the clock; onSleep lets a test act while the
// program waits (create a frozen semaphore after ten seconds, say).
class TestClock : public Clock {
 public:
  DateTime now() override {
    std::tm tm{};
    tm.tm_year = start_.year - 1900;
    tm.tm_mon = start_.month - 1;
    tm.tm_mday = start_.day;
    tm.tm_hour = start_.hour;
    tm.tm_min = start_.minute;
    tm.tm_sec = start_.second + static_cast<int>(elapsed_ / 1000);
    tm.tm_isdst = 0;
    timegm(&tm);  // normalises the fields
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
  std::int64_t steadyMilliseconds() override { return elapsed_; }
  void sleepMilliseconds(int milliseconds) override {
    elapsed_ += milliseconds;
    if (onSleep) onSleep(elapsed_);
  }
  void set(const DateTime& time) {
    start_ = time;
    elapsed_ = 0;
  }
  void advance(std::int64_t milliseconds) { elapsed_ += milliseconds; }
  std::function<void(std::int64_t elapsedMilliseconds)> onSleep;

 private:
  DateTime start_{1997, 3, 7, 14, 5, 9};
  std::int64_t elapsed_ = 0;
};

// A stop request the test raises itself (from onSleep, say).
class TestStopRequest : public StopRequest {
 public:
  int signalNumber() override { return number; }
  int number = 0;
};

class MapEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) override {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> values;
};

}  // namespace korvane
