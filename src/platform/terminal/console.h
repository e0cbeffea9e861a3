#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

class Console;

// Shows the console grid to a person, or writes its plain lines where nobody
// watches. The grid is the truth; a display only mirrors it.
class Display {
 public:
  virtual ~Display() = default;
  // The grid changed; force asks for it to be shown now (before a wait for a
  // key, a sleep, or the end of the program) rather than when convenient.
  virtual void refresh(const Console& console, bool force) = 0;
  virtual void beep() = 0;
  // A plain line written by printLine (CP437 bytes, no line end).
  virtual void plainLine(std::string_view cp437) = 0;
  // The program ends: leave the terminal usable, the last screen visible.
  virtual void finish(const Console& console) = 0;
  // Whether a person sees the whole 80 x 25 grid; false where only the plain
  // lines come through (a pipe, cron, a terminal too small or too dumb).
  virtual bool fullScreen() const = 0;
  // A person watches a terminal that cannot show the grid (too small or too
  // dumb): a dialogue cannot be held there, while plain lines still can.
  virtual bool crampedTerminal() const { return false; }
  // Why such a terminal cannot show the grid ("the window is 60 x 20, smaller
  // than 80 x 24").
  virtual std::string crampedReason() const { return {}; }
  // A line for whoever reads the run afterwards (cron mails stderr), CP437
  // converted for the reader and made a line by StderrOutput (stderr_output.h):
  // where nothing is drawn it goes to stderr at once; a full screen shows it
  // below the last screen, when the program ends.
  virtual void errorLine(std::string_view) {}
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t colour = 7;
};

// The 80 x 25 text screen: CP437 cells with a colour each, a cursor, a
// current colour and a cursor visibility. Rows and columns are 1-based.
class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  explicit Console(Display& display);

  void setCursor(int row, int column);  // clamped into the screen
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  void setColour(int colour) { colour_ = colour; }
  int colour() const { return colour_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // Writes at the cursor in the current colour and moves the cursor behind the
  // text; past column 80 the text goes on at column 1 of the next row, and
  // below row 25 the screen scrolls up, as a DOS console does.
  void write(std::string_view cp437);
  // Moves the cursor to column 1 of the next row (scrolling below row 25).
  void newLine();
  // The plain line of printLine: written at the cursor, then a line end; the
  // display also gets it as a plain line.
  void writeLine(std::string_view cp437);
  // Spaces in the current colour everywhere; cursor to row 1, column 1.
  void clear();
  void beep();
  // Brings the screen up to date with the grid now. Drawing is otherwise
  // throttled, so every step that can block or take long (a wait for a key or
  // for the mailer, reading a large file) calls this first.
  void present();
  // See Display::errorLine.
  void errorLine(std::string_view cp437) { display_.errorLine(cp437); }
  void finish();
  // Whether the whole screen is seen (see Display::fullScreen): a dialogue
  // needs it, a conversion run does not.
  bool fullScreen() const { return display_.fullScreen(); }
  bool crampedTerminal() const { return display_.crampedTerminal(); }
  std::string crampedReason() const { return display_.crampedReason(); }

  const Cell& cell(int row, int column) const;
  // Whether the cells from row, column on hold text in colour (false for a
  // text that does not fit in the row).
  bool shows(int row, int column, std::string_view cp437, int colour) const;
  // The CP437 bytes of one row, 80 characters.
  std::string rowText(int row) const;
  // The whole grid as UTF-8 text, one line per row, trailing blanks kept.
  std::string dump() const;
  int beepCount() const { return beeps_; }

 private:
  void scrollUp();
  Display& display_;
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  int colour_ = 7;
  bool cursorVisible_ = true;
  int beeps_ = 0;
};

}  // namespace korvane
