#pragma once

#include <optional>
#include <string>

namespace korvane {

// Keys as key texts: one CP437 byte for an ordinary key (Enter 13, Esc 27,
// Backspace 8, typed umlauts as their CP437 byte), or NUL + scan code for Up
// 72, Down 80, Left 75, Right 77, Home 71, End 79, Insert 82, Delete 83,
// Alt-F 33.
// The codes of the key texts: the byte of an ordinary key, the scan code
// behind the NUL of an extended one.
namespace keycode {
constexpr char kBackspace = 8, kEnter = 13, kEscape = 27;
constexpr char kAltF = 33, kHome = 71, kUp = 72, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
               kInsert = 82, kDelete = 83;
// A typed character the program cannot take (not in the locale's character
// set, or without a code page 437 form): a key no field accepts, so the field
// beeps and the dialogue goes on.
constexpr char kRefused = 0;
}  // namespace keycode

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a key is typed; nullopt when input has ended (no terminal,
  // stdin closed or at its end). Never spins.
  virtual std::optional<std::string> readKey() = 0;
};

}  // namespace korvane
