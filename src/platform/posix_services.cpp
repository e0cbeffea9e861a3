#include "platform/posix_services.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal/headless_display.h"
#include "platform/terminal/stdin_keyboard.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"

namespace korvane {

DateTime SystemClock::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::int64_t SystemClock::steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec remaining{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

std::optional<std::string> ProcessEnvironment::get(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

namespace {

// A standard descriptor the program was started without is taken by the null
// device, so no file opened later (the log) is read as the keyboard or
// written as stdout.
void occupyClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace

Terminal openTerminal() {
  occupyClosedStandardDescriptors();
  // No person watching, or a terminal curses cannot draw on: plain lines only.
  // A reader of stdout that went away (a cron pipe) must not end the run: the
  // write fails quietly instead.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::signal(SIGPIPE, SIG_IGN);
    return Terminal{std::make_unique<HeadlessDisplay>(std::cout),
                    std::make_unique<StdinKeyboard>(STDIN_FILENO)};
  }
  auto display = std::make_unique<TerminalDisplay>();
  auto keyboard = std::make_unique<TerminalKeyboard>(display->terminalKeys());
  if (display->ready()) return Terminal{std::move(display), std::move(keyboard)};
  // A terminal too small or too dumb for the grid still reads its locale's
  // encoding, and its keys are keys, not lines.
  std::signal(SIGPIPE, SIG_IGN);
  return Terminal{std::make_unique<HeadlessDisplay>(std::cout, display->refusal()), std::move(keyboard)};
}

}  // namespace korvane
