#include "platform/terminal/terminal_keyboard.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

namespace korvane {

namespace {

// Single keys without echo for as long as it lives; the terminal's modes as
// they were afterwards (curses' own, or the shell's on a terminal curses does
// not drive).
class SingleKeys {
 public:
  SingleKeys() : saved_(tcgetattr(STDIN_FILENO, &before_) == 0) {
    if (!saved_) return;
    termios keys = before_;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
  }
  ~SingleKeys() {
    if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, &before_);
  }
  SingleKeys(const SingleKeys&) = delete;
  SingleKeys& operator=(const SingleKeys&) = delete;

 private:
  termios before_{};
  bool saved_;
};

}  // namespace

TerminalKeyboard::TerminalKeyboard(std::vector<KeySequence> terminalKeys)
    : bytes_(STDIN_FILENO), reader_(bytes_, std::move(terminalKeys), nl_langinfo(CODESET)) {}

std::optional<std::string> TerminalKeyboard::readKey() {
  const SingleKeys singleKeys;
  return reader_.readKey();
}

}  // namespace korvane
