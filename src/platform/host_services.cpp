/*
 * Connects the platform interfaces to the host. It gives local time and a steady millisecond
 * count, a sleep that continues through signals, and environment lookup. It also chooses between a
 * curses terminal and plain lines on stdout read from stdin.
 */
#include "platform/host_services.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include <unistd.h>

#include "platform/headless_display.h"
#include "platform/stdin_keyboard.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"

namespace korvane {

DateTime SystemClock::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbers.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::int64_t SystemClock::steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // For example, 1500 ms becomes 1 s and 500000000 ns.
  timespec remaining{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // When a signal interrupts nanosleep, it writes the unslept rest into remaining, so the loop
  // sleeps only that rest. Any other error ends the loop.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

std::optional<std::string> ProcessEnvironment::get(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

Terminal openTerminal() {
  // Both stdin and stdout must be terminals; otherwise the headless pair is used.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    auto display = std::make_unique<TerminalDisplay>();
    if (display->ready()) return Terminal{std::move(display), std::make_unique<TerminalKeyboard>()};
  }
  // No person watching, or a terminal curses does not know: plain lines only.
  return Terminal{std::make_unique<HeadlessDisplay>(std::cout), std::make_unique<StdinKeyboard>(STDIN_FILENO)};
}

}  // namespace korvane
