#include "platform/terminal_keyboard.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/signal_stop.h"

namespace korvane {

namespace {

using namespace keycode;

std::string extended(char scanCode) { return std::string{'\0', scanCode}; }

// The rest of a control sequence curses did not know, up to its final
// character (CSI: "[", parameters, a final from "@" to "~"; SS3: "O", one more).
void skipSequence(wint_t introducer) {
  wint_t next = 0;
  while (wget_wch(stdscr, &next) == OK) {
    if (introducer == L'O' || (next >= 0x40 && next <= 0x7E)) return;
  }
}

// What follows an Esc that came with something right behind it; nullopt for
// a key the terminal description does not know, which is no key at all
// rather than an Esc and a few typed characters.
std::optional<std::string> afterEscape() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  const int status = wget_wch(stdscr, &next);
  std::optional<std::string> key = std::string(1, kEscape);
  if (status == OK && (next == L'f' || next == L'F')) {
    key = extended(kAltF);
  } else if (status == OK && (next == L'[' || next == L'O')) {
    skipSequence(next);
    key = std::nullopt;
  } else if (status == OK) {
    unget_wch(static_cast<wchar_t>(next));
  } else if (status == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
  }
  wtimeout(stdscr, -1);
  return key;
}

}  // namespace

std::optional<std::string> cursesKeyText(bool isKeyCode, unsigned value) {
  if (isKeyCode) {
    switch (value) {
      case KEY_FIND: return extended(kHome);  // Home and End where the terminal
      case KEY_SELECT: return extended(kEnd);  // names them as a vt220 does
      case KEY_UP: return extended(kUp);
      case KEY_DOWN: return extended(kDown);
      case KEY_LEFT: return extended(kLeft);
      case KEY_RIGHT: return extended(kRight);
      case KEY_HOME: return extended(kHome);
      case KEY_END: return extended(kEnd);
      case KEY_IC: return extended(kInsert);
      case KEY_DC: return extended(kDelete);
      case KEY_BACKSPACE: return std::string(1, kBackspace);
      case KEY_ENTER: return std::string(1, kEnter);
      default: return std::nullopt;
    }
  }
  if (value == 0) return std::nullopt;  // a lone NUL would read as half an extended key
  if (value == '\n') return std::string(1, kEnter);
  if (value == 0x7F) return std::string(1, kBackspace);
  const std::optional<std::uint8_t> byte = unicodeToCp437(value);
  if (!byte) return std::nullopt;
  return std::string(1, static_cast<char>(*byte));
}

std::optional<std::string> TerminalKeyboard::readKey() {
  for (;;) {
    wint_t value = 0;
    errno = 0;
    const int status = wget_wch(stdscr, &value);
    if (status == ERR) {
      if (errno == EINTR && receivedStopSignal() == 0) continue;
      return std::nullopt;  // the terminal is gone, or a signal asks to stop
    }
    const bool isKeyCode = status == KEY_CODE_YES;
    if (!isKeyCode && value == static_cast<wint_t>(kEscape)) {
      if (std::optional<std::string> key = afterEscape()) return key;
      continue;
    }
    if (std::optional<std::string> key = cursesKeyText(isKeyCode, value)) return key;
  }
}

}  // namespace korvane
