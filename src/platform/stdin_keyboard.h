#pragma once

#include <string>

#include "platform/keyboard.h"

namespace korvane {

// Keys read from a file descriptor that is no terminal (a pipe, a file, a
// closed stdin). Bytes are keys; NUL and the next byte form an extended key;
// a line end (LF, CR or CR LF) is Enter; UTF-8 letters become their CP437
// byte, other bytes above 127 are taken as CP437 already. End of input and
// every read error end the input for good.
class StdinKeyboard : public Keyboard {
 public:
  explicit StdinKeyboard(int fd) : fd_(fd) {}
  std::optional<std::string> readKey() override;

 private:
  std::optional<unsigned char> nextByte();
  int fd_;
  bool ended_ = false;
  bool afterCarriageReturn_ = false;
  std::string pending_;  // bytes read ahead for a sequence that was not UTF-8
};

}  // namespace korvane
