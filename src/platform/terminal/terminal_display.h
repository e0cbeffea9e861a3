#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/stderr_output.h"

struct screen;  // the curses terminal

namespace korvane {

// How a DOS text colour (background x 16 + foreground) is shown on a curses
// terminal with the given number of colours.
struct CursesColour {
  short foreground;
  short background;
  bool bold;  // the bright half of the palette where the terminal has only 8
};
CursesColour cursesColour(int dosColour, int terminalColours);

// The console grid shown on a terminal through ncursesw, on the normal
// screen (no alternate screen), so the last screen stays when the program
// ends. A window of 24 rows (xterm's and PuTTY's default) shows rows 1 to 23
// as they are and folds the message row onto row 24: row 24 shows row 25
// while that holds text, else row 24, whose only use is the bottom of the
// title frame and the closing "ready" line, never at the same time as a
// message; at the end a row is given up for the prompt, the first blank one. A terminal type without a terminfo entry is drawn as ansi. Reads no key itself (TerminalKeyboard does). A UTF-8 locale gets the code page 437 glyphs as Unicode; any other
// gets frames and shades from the terminal's line drawing set (or ASCII) and
// the other characters in its own encoding, never a UTF-8 byte. Only one may
// exist.
class TerminalDisplay : public Display {
 public:
  TerminalDisplay();
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // The smallest window the screen is drawn in.
  static constexpr int kLeastRows = Console::kRows - 1;

  // False when the terminal cannot place the cursor, is smaller than 80 x 24,
  // or its type has no terminfo entry and ansi has none either; the display
  // is unusable then, and refusal() says why.
  bool ready() const { return screen_ != nullptr; }
  const std::string& refusal() const { return refusal_; }
  // The key sequences the terminal's description names (Home, the arrows ...),
  // also when the display is not ready; none for an unknown terminal type.
  const std::vector<KeySequence>& terminalKeys() const { return terminalKeys_; }

  void refresh(const Console& console, bool force) override;
  void beep() override;
  void plainLine(std::string_view) override {}
  void errorLine(std::string_view cp437) override;
  void finish(const Console& console) override;
  bool fullScreen() const override { return true; }

 private:
  struct Attributes {
    bool known = false;
    short pair = 0;
    bool bold = false;
  };
  // How one code page 437 byte is put on this terminal.
  struct Glyph {
    wchar_t character = L' ';
    std::uint32_t attributes = 0;  // curses attributes: the line drawing set where used
  };
  void chooseGlyphs(bool utf8);
  void openTerminal();
  // The grid row shown on a terminal row (1-based), and the terminal row the
  // grid's cursor stands on.
  int gridRowOn(const Console& console, int terminalRow) const;
  int terminalRowOfCursor(const Console& console) const;
  void draw(const Console& console);
  const Attributes& attributesOf(std::uint8_t colour);

  ::screen* screen_ = nullptr;
  std::string refusal_;
  bool folded_ = false;  // 24 rows: the message row folds onto row 24
  bool finished_ = false;
  int cursorShown_ = -1;  // unknown until the first draw
  std::int64_t lastDraw_ = 0;
  short pairsUsed_ = 0;
  std::array<Attributes, 256> attributes_{};
  std::array<Glyph, 256> glyphs_{};
  std::vector<KeySequence> terminalKeys_;
  std::string errorLines_;  // shown below the last screen by finish
  StderrOutput stderr_;
};

}  // namespace korvane
