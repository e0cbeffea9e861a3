#pragma once

#include <vector>

#include "platform/terminal/byte_source.h"
#include "platform/terminal/key_reader.h"

namespace korvane {

// Keys from the terminal on stdin, read byte by byte (curses reads none of
// them): each key as KeyReader makes it of the bytes, with the sequences the
// terminal's description names (TerminalDisplay::terminalKeys) besides the
// common ones, and characters in the locale's character set. While it waits
// for a key the terminal neither echoes nor waits for a line; Ctrl-C still
// sends SIGINT.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(std::vector<KeySequence> terminalKeys);
  std::optional<std::string> readKey() override;

 private:
  DescriptorBytes bytes_;
  KeyReader reader_;
};

}  // namespace korvane
