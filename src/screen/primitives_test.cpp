/*
 * Tests the screen primitives by driving them on a Console whose RecordingDisplay keeps what was
 * shown, then reading cells, colours and the cursor back. The fixture gives each test its own
 * display, a console bound to it and a scripted keyboard. The Redraw tests run the same steps on
 * two consoles, one through the full drawing and one through the redraw calls, and require
 * identical screens after each step. They also require that the redraw refreshes its display only
 * when something on screen changed.
 */
#include "screen/primitives.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/test_doubles.h"

namespace korvane {
namespace {

class PrimitivesTest : public ::testing::Test {
 protected:
  RecordingDisplay display;
  Console console{display};
  ScriptedKeyboard keyboard;

  // Columns are 1-based and inclusive, so columns(1, 1, 3) reads string indexes 0 to 2.
  std::string columns(int row, int first, int last) const {
    return console.rowText(row).substr(first - 1, last - first + 1);
  }
};

TEST_F(PrimitivesTest, PrintAtTakesPositionsBelowOneAsOneAndKeepsTheColour) {
  // Row 0 and column 0 both become 1, and the cursor ends just past the text: column 1 plus 2
  // characters is column 3.
  printAt(console, 0, 0, "AB", 49);
  EXPECT_EQ(columns(1, 1, 3), "AB ");
  EXPECT_EQ(console.cell(1, 1).colour, 49);  // blue (1) on cyan (3)
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 3);
  EXPECT_EQ(console.colour(), 49);

  // The cursor column is the start plus the length: 70 + 3 = 73.
  printAt(console, 12, 70, "xyz", 3);
  EXPECT_EQ(columns(12, 70, 72), "xyz");
  EXPECT_EQ(console.cell(12, 72).colour, 3);
  EXPECT_EQ(console.cursorColumn(), 73);
}

TEST_F(PrimitivesTest, DrawBoxFramesAndBlanksTheInside) {
  // This text lies inside the box, so it must be blanked and take the box's colour.
  printAt(console, 15, 30, "old text", 11);
  // The frame spans rows 10 to 23 (14 rows) and columns 5 to 74 (70 columns). That leaves 68 inner
  // columns and 12 inner rows. Row 24 and columns 4 and 75 stay untouched.
  drawBox(console, 10, 5, 14, 70, 3);
  EXPECT_EQ(columns(10, 5, 74), "\xDA" + std::string(68, '\xC4') + "\xBF");
  for (int row = 11; row <= 22; ++row) {
    EXPECT_EQ(columns(row, 5, 74), "\xB3" + std::string(68, ' ') + "\xB3") << row;
  }
  EXPECT_EQ(columns(23, 5, 74), "\xC0" + std::string(68, '\xC4') + "\xD9");
  EXPECT_EQ(console.rowText(24), std::string(80, ' '));
  EXPECT_EQ(columns(10, 4, 4), " ");
  EXPECT_EQ(columns(10, 75, 75), " ");
  EXPECT_EQ(console.cell(15, 30).colour, 3);
  EXPECT_EQ(console.colour(), 3);
}

// The bar length is percent / 2 in integer division, so 1 gives 0 characters and 99 gives 49.
TEST_F(PrimitivesTest, ShowProgressWritesHalfThePercentFromColumnFifteen) {
  const struct {
    int percent;
    int characters;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {99, 49}, {100, 50}};
  for (const auto& c : cases) {
    // The row is refilled with dots before each case, so a cell the bar did not reach still shows
    // a dot.
    printAt(console, 13, 1, std::string(80, '.'), 3);
    showProgress(console, 11, c.percent);
    const std::string row = console.rowText(13);
    EXPECT_EQ(row.substr(14, c.characters), std::string(c.characters, '\xB2')) << c.percent;
    EXPECT_EQ(row[14 + c.characters], '.') << c.percent;
    // Index 13 is column 14, the cell just before the bar; it must stay a dot.
    EXPECT_EQ(row[13], '.');
    // At 0 characters no cell is written, so there is no colour to check. The current colour is
    // still set.
    if (c.characters > 0) {
      EXPECT_EQ(console.cell(13, 15).colour, 11);
      EXPECT_EQ(console.cell(13, 14 + c.characters).colour, 11);
    }
    EXPECT_EQ(console.colour(), 11);
  }
}

// The redraws leave the screen as the full drawing does after every step
// (cells, colours, cursor, current colour), whatever wrote over the figures in
// between; the grid is only written (and the display told) when it changed.
TEST(Redraw, LeavesTheScreenAsTheFullDrawingAndWritesOnlyChanges) {
  // Counts refresh calls so each step can compare how often the two displays were told of a
  // change.
  struct CountingDisplay : RecordingDisplay {
    void refresh(const Console&, bool) override { ++refreshes; }
    int refreshes = 0;
  };
  CountingDisplay fullDisplay, redrawDisplay;
  Console full{fullDisplay}, redrawn{redrawDisplay};
  enum Step { Progress, Net, Overdraw, Elsewhere };
  // 40 and 41 percent both give 20 characters, so the second redraw writes nothing. 42 gives 21
  // and does write. The Overdraw steps spoil cells of the bar or the net text, so the following
  // redraw must repair them.
  const struct {
    Step step;
    int value;           // percent, or column of the overdraw
    std::string text;    // net text or overdraw
    bool redrawExpected;
  } steps[] = {
      {Progress, 0, "", false},  // nothing to draw
      {Progress, 40, "", true},         {Progress, 40, "", false},       {Progress, 41, "", false},
      {Elsewhere, 0, "", true},         {Progress, 41, "", false},       {Progress, 42, "", true},
      {Net, 0, "  123", true},          {Net, 0, "  123", false},        {Net, 0, "  124", true},
      // the empty track of the next list, one cell, a different colour
      {Overdraw, 15, std::string(50, '\xB2'), true}, {Progress, 42, "", true},
      {Overdraw, 30, "x", true},        {Progress, 42, "", true},        {Overdraw, 55, "x", true},
      {Net, 0, "  124", true},          {Progress, 0, "", false},        {Progress, 100, "", true},
      {Progress, 100, "", false},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    // The counts are taken before the step, so only that step's refreshes are compared.
    const int fullBefore = fullDisplay.refreshes;
    const int before = redrawDisplay.refreshes;
    switch (s.step) {
      case Progress:
        showProgress(full, 11, s.value);
        redrawProgress(redrawn, 11, s.value);
        break;
      case Net:
        printAt(full, 14, 52, s.text, 11);
        redrawAt(redrawn, 14, 52, s.text, 11);
        break;
      case Overdraw:
        // column 55: over the net beside the bar
        for (Console* console : {&full, &redrawn}) printAt(*console, s.value == 55 ? 14 : 13, s.value, s.text, 3);
        break;
      case Elsewhere:
        // Writes on row 19, away from the bar, so the next unchanged progress redraw still writes
        // nothing.
        for (Console* console : {&full, &redrawn}) printAt(*console, 19, 6, "a message", 14);
        break;
    }
    SCOPED_TRACE("step " + std::to_string(i));
    // Every cell's text and colour is compared, not just the bar row, so a redraw writing anywhere
    // else would show up.
    for (int row = 1; row <= Console::kRows; ++row) {
      ASSERT_EQ(redrawn.rowText(row), full.rowText(row));
      for (int column = 1; column <= Console::kColumns; ++column)
        ASSERT_EQ(redrawn.cell(row, column).colour, full.cell(row, column).colour) << row << "," << column;
    }
    EXPECT_EQ(redrawn.cursorRow(), full.cursorRow());
    EXPECT_EQ(redrawn.cursorColumn(), full.cursorColumn());
    EXPECT_EQ(redrawn.colour(), full.colour());
    // A redraw that writes nothing still moves the cursor, which the display sees.
    const int fullRefreshes = fullDisplay.refreshes - fullBefore;
    EXPECT_EQ(redrawDisplay.refreshes - before, s.redrawExpected ? fullRefreshes : fullRefreshes - 1);
  }
}

// A text that reaches the last column moves the cursor on to the next row,
// so it is always written the full way.
TEST(Redraw, ATextReachingTheLastColumnIsAlwaysWritten) {
  RecordingDisplay display;
  Console console{display};
  // The second round repeats the same text, so a redraw that skipped unchanged text would leave
  // the cursor unmoved.
  for (int round = 0; round < 2; ++round) {
    // Empty text only moves the cursor to row 1, column 1, away from where the redraw must leave
    // it.
    printAt(console, 1, 1, "", 3);
    // Columns 78 to 80 take "abc", so the text ends in the last column and the cursor wraps to row
    // 6, column 1.
    redrawAt(console, 5, 78, "abc", 3);
    EXPECT_EQ(console.cursorRow(), 6);
    EXPECT_EQ(console.cursorColumn(), 1);
  }
}

TEST_F(PrimitivesTest, PopupMessageBeepsWaitsAndLeavesTheMessageRowBlank) {
  printAt(console, 7, 12, "here", 3);
  int rowDuringWait = 0;
  std::string shownDuringWait;
  // Calls onRead before returning its key, so the test can see the screen while popupMessage is
  // still waiting.
  struct WatchingKeyboard : Keyboard {
    std::function<void()> onRead;
    std::optional<std::string> readKey() override {
      onRead();
      return std::string("x");
    }
  } watching;
  watching.onRead = [&] {
    shownDuringWait = console.rowText(25).substr(0, 12);
    rowDuringWait = console.cell(25, 1).colour;
  };
  popupMessage(console, watching, "Press a key!");
  EXPECT_EQ(shownDuringWait, "Press a key!");
  EXPECT_EQ(rowDuringWait, 14);
  EXPECT_EQ(console.rowText(25), std::string(80, ' '));
  // The cursor goes back to just after "here" (12 + 4 = 16), but the current colour stays the
  // message's 14, not the earlier 3.
  EXPECT_EQ(console.cursorRow(), 7);
  EXPECT_EQ(console.cursorColumn(), 16);
  EXPECT_EQ(console.colour(), 14);
  EXPECT_EQ(console.beepCount(), 1);
}

TEST_F(PrimitivesTest, ClearAreaBlanksColumnsSevenToSeventyOneOfRowsElevenToTwentyTwo) {
  // Each row gets 79 '#' in colour 11, so the cleared cells can be told apart by both text and
  // colour.
  for (int row = 1; row <= 25; ++row) printAt(console, row, 1, std::string(79, '#'), 11);
  clearArea(console);
  for (int row = 1; row <= 25; ++row) {
    // 6 + 65 + 8 = 79: columns 1–6 and 72–79 keep their '#', and columns 7–71 are blanked.
    const std::string expected = row >= 11 && row <= 22
                                     ? std::string(6, '#') + std::string(65, ' ') + std::string(8, '#')
                                     : std::string(79, '#');
    EXPECT_EQ(console.rowText(row).substr(0, 79), expected) << row;
  }
  EXPECT_EQ(console.cell(11, 7).colour, 3);
  EXPECT_EQ(console.cell(22, 71).colour, 3);
  // Column 72 is just outside the area and keeps its old colour.
  EXPECT_EQ(console.cell(22, 72).colour, 11);
}

TEST_F(PrimitivesTest, WaitKeyReturnsKeyTextsAndThrowsAtEndOfInput) {
  // Keys are handed out in order. The two-byte key keeps its leading NUL, which is why it is built
  // with an explicit length.
  keyboard.keys = {std::string("\0H", 2), "\r"};
  EXPECT_EQ(waitKey(console, keyboard), std::string("\0H", 2));
  EXPECT_EQ(waitKey(console, keyboard), "\r");
  EXPECT_THROW(waitKey(console, keyboard), InputEnded);
}

TEST_F(PrimitivesTest, ClearScreenTakesTheCurrentColourAndHomesTheCursor) {
  printAt(console, 5, 5, "text", 3);
  // The colour is set after the printing, so the cleared screen must take 0x17, not the 3 used for
  // the text.
  console.setColour(0x17);
  clearScreen(console);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(console.rowText(row), std::string(80, ' '));
  EXPECT_EQ(console.cell(25, 80).colour, 0x17);
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(PrimitivesTest, PrintLineWritesAtTheCursorAndGoesToTheNextRow) {
  // Empty text only places the cursor at row 24, column 60 for printLine.
  printAt(console, 24, 60, "", 3);
  printLine(console, "ready");
  EXPECT_EQ(columns(24, 60, 64), "ready");
  EXPECT_EQ(console.cursorRow(), 25);
  EXPECT_EQ(console.cursorColumn(), 1);
  // The display gets the printed text as one line of its own.
  ASSERT_EQ(display.lines.size(), 1u);
  EXPECT_EQ(display.lines[0], "ready");
}

TEST(CentredColumnTest, RoundsHalvesToEven) {
  const struct {
    int length;
    int centred;
    int progressLine;
  } cases[] = {{17, 32, 32}, {19, 30, 32}, {33, 24, 24}, {31, 24, 26}, {66, 7, 8}, {0, 40, 41}, {80, 0, 1}};
  for (const auto& c : cases) {
    const std::string text(c.length, 'x');
    EXPECT_EQ(centredColumn(text), c.centred) << c.length;
    EXPECT_EQ(progressLineColumn(text), c.progressLine) << c.length;
  }
}

}  // namespace
}  // namespace korvane
