/*
 * Keeps a kRows by kColumns grid of cells, each a CP437 byte and a colour, with a cursor counted
 * from 1. Every change is handed to the display through refresh, and present asks for a full
 * refresh. Writing wraps and scrolls as a DOS console does; shows, rowText and dump read the grid
 * back.
 */
#include "platform/terminal/console.h"

#include <algorithm>

#include "platform/terminal/cp437.h"

namespace korvane {

Console::Console(Display& display) : display_(display) {}

void Console::setCursor(int row, int column) {
  // Coordinates out of range are pulled to the nearest edge rather than refused: setCursor(0, 200)
  // gives row 1 and the last column.
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  display_.refresh(*this, false);
}

void Console::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  display_.refresh(*this, false);
}

void Console::write(std::string_view cp437) {
  for (char c : cp437) {
    cells_[row_ - 1][column_ - 1] = Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(colour_)};
    // A DOS console moves on as soon as the last column is written.
    if (++column_ > kColumns) {
      column_ = 1;
      if (++row_ > kRows) scrollUp();
    }
  }
  display_.refresh(*this, false);
}

void Console::newLine() {
  column_ = 1;
  if (++row_ > kRows) scrollUp();
  display_.refresh(*this, false);
}

void Console::writeLine(std::string_view cp437) {
  write(cp437);
  newLine();
  // The display also gets the line as text, for a display that prints plain lines.
  display_.plainLine(cp437);
}

void Console::clear() {
  const Cell blank{' ', static_cast<std::uint8_t>(colour_)};
  for (auto& row : cells_) row.fill(blank);
  row_ = 1;
  column_ = 1;
  display_.refresh(*this, false);
}

void Console::beep() {
  ++beeps_;
  display_.beep();
}

void Console::present() { display_.refresh(*this, true); }

void Console::finish() { display_.finish(*this); }

const Cell& Console::cell(int row, int column) const { return cells_.at(row - 1).at(column - 1); }

bool Console::shows(int row, int column, std::string_view cp437, int colour) const {
  // A text that would run past the last column is no match; it is not followed onto the next row.
  if (row < 1 || row > kRows || column < 1 || column > kColumns ||
      column - 1 + static_cast<int>(cp437.size()) > kColumns)
    return false;
  const Cell* cell = &cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  for (const char c : cp437) {
    if (cell->ch != static_cast<std::uint8_t>(c) || cell->colour != colour) return false;
    ++cell;
  }
  return true;
}

std::string Console::rowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (const Cell& c : cells_.at(row - 1)) text += static_cast<char>(c.ch);
  return text;
}

std::string Console::dump() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    text += cp437ToUtf8(rowText(row));
    text += '\n';
  }
  return text;
}

void Console::scrollUp() {
  // The row that comes in at the bottom takes the current colour, as on DOS.
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(Cell{' ', static_cast<std::uint8_t>(colour_)});
  row_ = kRows;
}

}  // namespace korvane
