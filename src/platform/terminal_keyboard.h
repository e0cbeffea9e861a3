#pragma once

#include <string>

#include "platform/keyboard.h"

namespace korvane {

// The key text of what curses' get_wch returned: isKeyCode for a KEY_ code
// (OK vs KEY_CODE_YES), else a character. nullopt for keys the program has
// no use for and characters code page 437 cannot hold.
std::optional<std::string> cursesKeyText(bool isKeyCode, unsigned value);

// Keys from the terminal the TerminalDisplay set up. Alt-F arrives as Esc
// followed by f; an Esc with nothing behind it is Esc itself; a control
// sequence the terminal description does not name is skipped.
class TerminalKeyboard : public Keyboard {
 public:
  std::optional<std::string> readKey() override;
};

}  // namespace korvane
