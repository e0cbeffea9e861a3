#pragma once

#include <string>

#include "platform/terminal/byte_source.h"
#include "platform/terminal/keyboard.h"

namespace korvane {

// Keys read from a file descriptor that is no terminal (a pipe, a file, a
// closed stdin). Bytes are keys; NUL and the next byte form an extended key;
// a line end (LF, CR or CR LF) is Enter; UTF-8 letters become their CP437
// byte (one without a printable CP437 form comes as kRefused), other bytes
// above 127 are taken as CP437 already. End of input, every read error and a
// stop signal end the input for good.
class StdinKeyboard : public Keyboard {
 public:
  explicit StdinKeyboard(int fd) : bytes_(fd) {}
  std::optional<std::string> readKey() override;

 private:
  std::optional<unsigned char> nextByte();
  DescriptorBytes bytes_;
  bool afterCarriageReturn_ = false;
  std::string pending_;  // bytes read ahead for a sequence that was not UTF-8
};

}  // namespace korvane
