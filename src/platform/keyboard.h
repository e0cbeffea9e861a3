#pragma once

#include <optional>
#include <string>

namespace korvane {

// Keys as key texts: one CP437 byte for an ordinary key (Enter 13, Esc 27,
// Backspace 8, typed umlauts as their CP437 byte), or NUL + scan code for Up
// 72, Down 80, Left 75, Right 77, Home 71, End 79, Insert 82, Delete 83,
// Alt-F 33.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a key is typed; nullopt when input has ended (no terminal,
  // stdin closed or at its end). Never spins.
  virtual std::optional<std::string> readKey() = 0;
};

}  // namespace korvane
