#pragma once

// The real system services besides the file system: the terminal (ncursesw) or
// the headless display and keyboard, the system clock, the process environment.

#include <memory>

#include "platform/platform.h"

namespace korvane {

class SystemClock : public Clock {
 public:
  DateTime now() override;
  std::int64_t steadyMilliseconds() override;
  void sleepMilliseconds(int milliseconds) override;
};

class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) override;
};

// The display and keyboard of this process: the ncursesw terminal when stdin
// and stdout are terminals (one that can place the cursor and holds 80 x 24),
// else plain lines on stdout, which a vanished reader does not end. Keys come
// from the terminal keyboard when stdin and stdout are terminals (a small one
// too), else from stdin as bytes.
// Standard descriptors the process was started without get the null device.
struct Terminal {
  std::unique_ptr<Display> display;
  std::unique_ptr<Keyboard> keyboard;
};
Terminal openTerminal();

}  // namespace korvane
