/*
 * Checks Console against a CountingDisplay that only records what it is told: wrapping, scrolling
 * and clamping of the cursor, the text and colour comparison of shows, the plain-line handoff of
 * writeLine, the force flag of each refresh and the UTF-8 dump. Each test gets a fresh fixture, so
 * no grid state passes from one test to the next.
 */
#include "platform/terminal/console.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// Remembers every refresh, to check that the grid tells its display.
class CountingDisplay : public Display {
 public:
  // Only the force flag is kept, in call order, so a test can compare the whole run of refreshes
  // at once.
  void refresh(const Console&, bool force) override { refreshes.push_back(force); }
  void beep() override { ++beeps; }
  void plainLine(std::string_view cp437) override { lines.emplace_back(cp437); }
  void finish(const Console&) override { finished = true; }
  bool fullScreen() const override { return true; }
  std::vector<bool> refreshes;
  std::vector<std::string> lines;
  int beeps = 0;
  bool finished = false;
};

class ConsoleTest : public ::testing::Test {
 protected:
  CountingDisplay display;
  Console console{display};
};

// From column 78, "ABCDE" fills columns 78 to 80 with "ABC" and wraps "DE" to row 4, columns 1 and
// 2, leaving the cursor at column 3.
TEST_F(ConsoleTest, WriteWrapsPastTheLastColumnAndScrollsBelowTheLastRow) {
  console.setCursor(3, 78);
  console.write("ABCDE");
  EXPECT_EQ(console.rowText(3).substr(77), "ABC");
  EXPECT_EQ(console.rowText(4).substr(0, 3), "DE ");
  EXPECT_EQ(console.cursorRow(), 4);
  EXPECT_EQ(console.cursorColumn(), 3);

  console.setCursor(1, 1);
  console.write("top");
  console.setCursor(25, 79);
  console.setColour(0x1E);
  // "yz" fills columns 79 and 80 of row 25, and the "!" scrolls the grid up one row: "yz" ends on
  // row 24, "DE" moves from row 4 to row 3, and "top" leaves row 1.
  console.write("yz!");
  EXPECT_EQ(console.rowText(24).substr(78), "yz");
  EXPECT_EQ(console.rowText(25), "!" + std::string(79, ' '));
  EXPECT_EQ(console.rowText(3).substr(0, 3), "DE ");  // row 4 moved up
  EXPECT_EQ(console.rowText(1), std::string(80, ' '));
  // Column 80 of row 25 was never written after the scroll, so its colour shows that the new blank
  // row takes the current colour rather than 7.
  EXPECT_EQ(console.cell(25, 80).colour, 0x1E);
  EXPECT_EQ(console.cursorRow(), 25);
  EXPECT_EQ(console.cursorColumn(), 2);
}

// Six characters from column 75 end exactly on column 80, and the cursor goes on to the next row
// at once instead of staying on the last column.
TEST_F(ConsoleTest, WritingTheLastColumnMovesTheCursorToTheNextRow) {
  console.setCursor(10, 75);
  console.write("123456");
  EXPECT_EQ(console.cursorRow(), 11);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// Text running past column 80, as "dx" from column 80 does, is false, and so is any position off
// the grid, even with empty text; empty text at a position on the grid is true.
TEST_F(ConsoleTest, ShowsComparesTextAndColourWithinOneRow) {
  console.setCursor(5, 77);
  console.setColour(11);
  console.write("abcd");  // columns 77 to 80
  struct Case {
    int row, column;
    std::string text;
    int colour;
    bool shown;
  } cases[] = {
      {5, 77, "abcd", 11, true}, {5, 78, "bc", 11, true},   {5, 77, "abcd", 3, false},
      {5, 77, "abce", 11, false}, {5, 80, "dx", 11, false}, {5, 81, "", 11, false},
      {0, 77, "a", 11, false},   {26, 1, "", 11, false},    {5, 1, "", 11, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(console.shows(c.row, c.column, c.text, c.colour), c.shown) << c.row << "," << c.column << " " << c.text;
}

// Each coordinate is clamped on its own: 0 becomes 1, 99 becomes 80, 40 becomes 25 and -3 becomes
// 1.
TEST_F(ConsoleTest, SetCursorIsClampedIntoTheScreen) {
  console.setCursor(0, 99);
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 80);
  console.setCursor(40, -3);
  EXPECT_EQ(console.cursorRow(), 25);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// The six bytes overwrite the five of "first"; the line end at row 25 scrolls, so the text ends on
// row 24, a blank row 25 appears, and the display gets the bytes unconverted and without a line
// end.
TEST_F(ConsoleTest, WriteLineGoesToTheNextRowAndHandsThePlainLineToTheDisplay) {
  console.setCursor(25, 1);
  console.write("first");
  console.setCursor(25, 1);
  console.writeLine("last \x84");
  EXPECT_EQ(console.rowText(24).substr(0, 7), "last \x84 ");
  EXPECT_EQ(console.rowText(25), std::string(80, ' '));
  EXPECT_EQ(console.cursorRow(), 25);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(display.lines, std::vector<std::string>{"last \x84"});
}

// Each of the five changes asks for an unforced refresh; present is the only call here that forces
// one.
TEST_F(ConsoleTest, EveryChangeRefreshesAndOnlyPresentForces) {
  console.setCursor(2, 2);
  console.write("x");
  console.setCursorVisible(false);
  console.clear();
  console.newLine();
  EXPECT_EQ(display.refreshes, std::vector<bool>(5, false));
  console.present();
  EXPECT_EQ(display.refreshes.back(), true);
  EXPECT_FALSE(console.cursorVisible());

  console.beep();
  console.beep();
  EXPECT_EQ(console.beepCount(), 2);
  EXPECT_EQ(display.beeps, 2);
  console.finish();
  EXPECT_TRUE(display.finished);
}

// Eight CP437 bytes become eight characters of several UTF-8 bytes each, so 72 blanks pad the
// first row to 80 characters, and 24 blank rows follow, each with its line end.
TEST_F(ConsoleTest, DumpGivesEveryRowAsUtf8WithTrailingBlanks) {
  console.setCursor(1, 1);
  console.write("\xDA\xC4\xBF \xB2 \x94\xE1");
  const std::string dump = console.dump();
  const std::string firstRow = "┌─┐ ▓ öß" + std::string(72, ' ') + "\n";
  EXPECT_EQ(dump.substr(0, firstRow.size()), firstRow);
  std::string blankRows;
  for (int row = 2; row <= 25; ++row) blankRows += std::string(80, ' ') + "\n";
  EXPECT_EQ(dump.substr(firstRow.size()), blankRows);
}

}  // namespace
}  // namespace korvane
