#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/byte_source.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/typed_character.h"

namespace korvane {

// One key's escape sequence as a terminal description names it.
struct KeySequence {
  std::string bytes;
  char scanCode;
};

// The keys of the program as the terminal's description names them, each
// capability looked up by the given function (empty when not described); the
// keyboard reads them besides the sequences the common terminals send.
std::vector<KeySequence> describedKeys(std::string (*capability)(const char* name));

// The scan code of a complete escape sequence as the Linux console, xterm,
// rxvt, PuTTY, tmux and screen send it (ESC [ 1 ~, ESC [ 7 ~, ESC [ H and
// ESC O H are all Home), with modifiers (ESC [ 1 ; 5 H, ESC [ 3 ; 2 ~, rxvt's
// ESC [ 3 ^) taken as the plain key; 0 for a sequence of no key the program
// knows.
char scanCodeOfSequence(std::string_view sequence);

// Turns the bytes a terminal sends into key texts. An escape sequence is read
// whole: the sequences of the terminal's description first, then the common
// ones above; one of any other key is swallowed, never typed. Esc f is Alt-F;
// an Esc with nothing behind it within a moment is Esc. Typed characters are
// read in the locale's character set and become their code page 437 byte; one
// the set cannot decode, or without a printable code page 437 form, comes as
// kRefused, which no field takes.
class KeyReader {
 public:
  KeyReader(ByteSource& bytes, std::vector<KeySequence> terminalKeys, const std::string& codeset);
  // nullopt once the input has ended.
  std::optional<std::string> readKey();

 private:
  int take(int waitMs);
  void giveBack(int byte) { pending_.push_front(byte); }
  std::optional<std::string> afterEscape();
  bool readSequence(std::string& sequence);
  std::string typedCharacter(int lead);

  ByteSource& bytes_;
  std::vector<KeySequence> terminalKeys_;
  TypedCharacters characters_;
  std::deque<int> pending_;  // bytes read ahead that belong to the next key
};

}  // namespace korvane
