/*
 * Draws the program's screen elements on the Console grid: text at a given row, column and colour,
 * frames, the progress bar on row 13, a message on row 25, and centred text. redrawAt writes
 * nothing when the console already shows the same text, but still leaves the cursor and colour
 * where printAt would. waitKey presents the console before it blocks, and turns a missing key into
 * InputEnded.
 */
#include "screen/primitives.h"

#include <algorithm>
#include <string>

namespace korvane {

namespace {

constexpr char kFrameTopLeft = '\xDA';
constexpr char kFrameHorizontal = '\xC4';
constexpr char kFrameTopRight = '\xBF';
constexpr char kFrameVertical = '\xB3';
constexpr char kFrameBottomLeft = '\xC0';
constexpr char kFrameBottomRight = '\xD9';
constexpr char kProgress = '\xB2';

// Half of a whole number, a half rounded to the even neighbour.
int halfToEven(int twice) {
  // Subtracting the low bit first makes the division exact, which also floors negatives: -3 gives
  // -2. A half then goes to the even neighbour: 5 gives 2 and 7 gives 4.
  const int floor = (twice - (twice & 1)) / 2;
  if ((twice & 1) == 0) return floor;
  return floor % 2 == 0 ? floor : floor + 1;
}

int textLength(std::string_view text) { return static_cast<int>(text.size()); }

// The filled part of the progress bar at percent: one character per 2 %.
std::string_view progressBar(int percent) {
  static const std::string kFull(50, kProgress);
  // 37 % gives 18 characters, 100 % gives 50, and values outside 0 to 100 are clamped first.
  return std::string_view(kFull).substr(0, static_cast<std::size_t>(std::clamp(percent, 0, 100) / 2));
}

}  // namespace

void printAt(Console& console, int row, int column, std::string_view text, int colour) {
  // A row or column below 1 is raised to 1, for instance the centred column of a text longer than
  // 80 characters.
  console.setCursor(std::max(row, 1), std::max(column, 1));
  console.setColour(colour);
  console.write(text);
}

void drawBox(Console& console, int top, int left, int height, int width, int colour) {
  // A width below 2 leaves no inner run, but both corners are still written.
  const std::size_t inner = static_cast<std::size_t>(std::max(width - 2, 0));
  console.setColour(colour);
  console.setCursor(top, left);
  console.write(kFrameTopLeft + std::string(inner, kFrameHorizontal) + kFrameTopRight);
  const std::string middle = kFrameVertical + std::string(inner, ' ') + kFrameVertical;
  for (int row = top + 1; row <= top + height - 2; ++row) {
    console.setCursor(row, left);
    console.write(middle);
  }
  console.setCursor(top + height - 1, left);
  console.write(kFrameBottomLeft + std::string(inner, kFrameHorizontal) + kFrameBottomRight);
}

void showProgress(Console& console, int colour, int percent) { printAt(console, 13, 15, progressBar(percent), colour); }

void redrawAt(Console& console, int row, int column, std::string_view text, int colour) {
  // A text reaching the last column moves the cursor on to the next row: such
  // a text is always written.
  if (column - 1 + textLength(text) >= Console::kColumns || !console.shows(row, column, text, colour)) {
    // Column 70 with 11 characters reaches column 80, so that text is always written in full.
    printAt(console, row, column, text, colour);
    return;
  }
  // Leaves the cursor just after the text, where write would have left it.
  console.setCursor(row, column + textLength(text));
  console.setColour(colour);
}

void redrawProgress(Console& console, int colour, int percent) {
  redrawAt(console, 13, 15, progressBar(percent), colour);
}

void popupMessage(Console& console, Keyboard& keyboard, std::string_view text) {
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  console.setCursor(25, 1);
  console.beep();
  console.setColour(14);
  console.write(text);
  waitKey(console, keyboard);
  console.setCursor(25, 1);
  // Blanks exactly as many columns as the message took, then puts the cursor back where it was
  // before the message.
  console.write(std::string(text.size(), ' '));
  console.setCursor(row, column);
}

void clearArea(Console& console) {
  const std::string blanks(65, ' ');
  // Rows 11 to 22, columns 7 to 71, in colour 3.
  for (int row = 11; row <= 22; ++row) printAt(console, row, 7, blanks, 3);
}

std::string waitKey(Console& console, Keyboard& keyboard) {
  console.present();
  for (;;) {
    std::optional<std::string> key = keyboard.readKey();
    if (!key) throw InputEnded{};
    // An empty key is dropped, and the loop waits for the next one.
    if (!key->empty()) return *key;
  }
}

void clearScreen(Console& console) { console.clear(); }

void printLine(Console& console, std::string_view text) { console.writeLine(text); }

void beep(Console& console) { console.beep(); }

// A text of 13 gives halfToEven(67) = 34, and a text of 11 gives halfToEven(69) = 34.
int centredColumn(std::string_view text) { return halfToEven(80 - textLength(text)); }

void printCentred(Console& console, int row, std::string_view text) {
  printAt(console, row, centredColumn(text), text, 3);
}

// A text of 20 gives 62 / 2 = 31, the same as (80 - 20) / 2 + 1.
int progressLineColumn(std::string_view text) { return halfToEven(82 - textLength(text)); }

}  // namespace korvane
