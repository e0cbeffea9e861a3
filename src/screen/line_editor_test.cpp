/*
 * Tests editLine with a recording display and a scripted keyboard. Each edit places the cursor on
 * row 13, feeds the keys, and returns the edited text. The tests then check the text, the cursor
 * column and the beeps. A table of cases covers replace and insert mode, the maximum length, moves
 * past the end of the text and wraps with a beep. Separate tests check the field's colour and
 * clipping, the redraw after Esc, a field running up to column 80, and input that runs out.
 */
#include "screen/line_editor.h"

#include <vector>

#include <gtest/gtest.h>

#include "screen/character_sets.h"
#include "screen/primitives.h"
#include "support/test_doubles.h"

namespace korvane {
namespace {

// Extended keys are two bytes, a NUL and then the scan code; editLine recognises them by exactly
// this shape.
const std::string kUp{'\0', 72}, kDown{'\0', 80}, kLeft{'\0', 75}, kRight{'\0', 77}, kHome{'\0', 71},
    kEnd{'\0', 79}, kInsert{'\0', 82}, kDelete{'\0', 83}, kAltF{'\0', 33};
const std::string kEsc = "\x1B", kBackspace = "\b", kEnter = "\r";

class LineEditorTest : public ::testing::Test {
 protected:
  RecordingDisplay display;
  // Built on display, so it must be declared after it: members are constructed in declaration
  // order.
  Console console{display};
  ScriptedKeyboard keyboard;

  // Edits at row 13, column `column`; the keys end with Enter unless they end otherwise.
  std::string edit(std::string text, int maxLength, int fieldWidth, std::string_view allowed,
                   const std::vector<std::string>& keys, int column = 10) {
    // editLine takes the field's row and column from the console cursor, so this line places the
    // field.
    console.setCursor(13, column);
    keyboard.keys.assign(keys.begin(), keys.end());
    editLine(console, keyboard, maxLength, fieldWidth, text, allowed);
    // A key left over means the editor returned before the key that was meant to end it.
    EXPECT_TRUE(keyboard.keys.empty()) << "keys left after the editor returned";
    return text;
  }
};

TEST_F(LineEditorTest, TypingAndCursorRules) {
  const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
  const struct {
    const char* name;
    std::string text;
    int maxLength, fieldWidth;
    std::string allowed;
    std::vector<std::string> keys;
    std::string expected;
    // Measured as the console's cursor column minus the starting column 10.
    int cursor;  // p at the return
    int beeps;
  } cases[] = {
      {"replace inside replaces left of the cursor", "ABCD", 12, 12, kLetters,
       {kHome, kRight, kRight, "X", kEnter}, "AXCD", 3, 0},
      {"insert moves one left and inserts there", "ABCD", 12, 12, kLetters,
       {kHome, kRight, kRight, kInsert, "X", kEnter}, "AXBCD", 2, 0},
      {"replace at the start replaces the whole text", "ABCD", 12, 12, kLetters,
       {kHome, "X", kEnter}, "X", 1, 0},
      {"a full text loses its first character (replace)", "ABCD", 4, 4, kLetters,
       {kEnd, "E", kEnter}, "BCDE", 4, 0},
      {"a full text loses its first character (insert)", "ABCD", 4, 4, kLetters,
       {kInsert, kEnd, "E", kEnter}, "BCDE", 4, 0},
      {"a full field keeps taking characters", "ABC", 3, 3, kLetters, {"D", "E", kEnter}, "CDE", 3, 0},
      {"one below the maximum takes one more", "ABC", 4, 4, kLetters, {"D", kEnter}, "ABCD", 4, 0},
      {"backspace deletes left of the cursor", "ABCD", 12, 12, kLetters, {kBackspace, kEnter}, "ABC", 3, 0},
      {"backspace at the start beeps", "ABCD", 12, 12, kLetters, {kHome, kBackspace, kEnter}, "ABCD", 0, 1},
      {"left at the start beeps", "AB", 12, 12, kLetters, {kHome, kLeft, kEnter}, "AB", 0, 1},
      {"insert twice is replace again", "ABCD", 12, 12, kLetters,
       {kInsert, kInsert, "X", kEnter}, "AXCD", 3, 0},
      {"right up to the field width", "ABCDEFGHIJKL", 12, 12, kLetters, {kHome, kEnd, kEnter},
       "ABCDEFGHIJKL", 12, 0},
      {"right past the field width wraps with a beep", "ABCDEFGHIJKL", 12, 12, kLetters,
       {kRight, kEnter}, "ABCDEFGHIJKL", 0, 1},
      {"the cursor starts behind the last non-blank", "AB  ", 12, 12, kLetters, {"X", kEnter}, "AX  ", 3, 0},
      {"end counts the trailing blanks", "AB  ", 12, 12, kLetters, {kEnd, "X", kEnter}, "AB  X", 5, 0},
      {"a one-letter answer is replaced", "N", 1, 1, "YyNn", {"y", kEnter}, "y", 1, 0},
      {"a letter outside the set beeps", "N", 1, 1, "YyNn", {"x", kEnter}, "N", 1, 1},
      {"backspace empties a one-letter answer", "N", 1, 1, "YyNn", {kBackspace, kEnter}, "", 0, 0},
      {"esc restores the text of the call", "N", 1, 1, "YyNn", {"y", kEsc}, "N", 1, 0},
      {"esc after many edits", "ABCD", 12, 12, kLetters, {kHome, "Q", kBackspace, "R", "S", kEsc}, "ABCD", 2, 0},
      {"other extended keys do nothing", "ABCD", 12, 12, kLetters,
       {kUp, kDown, kDelete, kAltF, kEnter}, "ABCD", 4, 0},
      {"an umlaut of the name set", "J", 30, 20, nameCharacters, {"\x81", kEnter}, "J\x81", 2, 0},
      {"NUL is never a character", "AB", 12, 12, kLetters, {std::string(1, '\0'), kEnter}, "AB", 2, 1},
      // Beyond the end of the text: typing fills the gap with blanks, as shown;
      // backspace moves left over the gap and deletes nothing.
      {"typing beyond the end", "AB", 12, 6, kLetters, {kRight, kRight, "X", kEnter}, "AB  X", 5, 0},
      {"inserting beyond the end", "AB", 12, 6, kLetters,
       {kInsert, kRight, kRight, kRight, "X", kEnter}, "AB  X", 5, 0},
      {"backspace beyond the end", "AB", 12, 6, kLetters,
       {kRight, kRight, kBackspace, kBackspace, kEnter}, "AB", 2, 0},
      {"typing at the field width of a full-width field", "AB", 6, 6, kLetters,
       {kRight, kRight, kRight, kRight, "X", kEnter}, "B    X", 6, 0},
      // Longer than the field: the cursor may stand right of it.
      {"maximum above the width", "", 8, 4, kLetters, {"A", "B", "C", "D", "E", "F", kEnter}, "ABCDEF", 6, 0},
      {"right wraps at the width, not the length", "ABCDEF", 8, 4, kLetters,
       {kHome, kRight, kRight, kRight, kRight, kRight, kEnter}, "ABCDEF", 0, 1},
      {"a text longer than the maximum at the call", "ABCDEFGH", 6, 6, kLetters, {"X", kEnter}, "DEFGHX", 6, 0},
  };
  // Case "a text longer than the maximum at the call": p starts at 8, X is appended to give
  // "ABCDEFGHX", the first 3 characters are dropped to fit 6, and p becomes min(9, 6) = 6.
  for (const auto& c : cases) {
    // The console's beep count runs on across cases, so each case checks only the difference.
    const int beepsBefore = console.beepCount();
    const std::string result = edit(c.text, c.maxLength, c.fieldWidth, c.allowed, c.keys);
    EXPECT_EQ(result, c.expected) << c.name;
    // Case "typing beyond the end": two Rights take p from 2 to 4, X pads the text to "AB  " and
    // is appended, so p is 5 and the cursor stands at column 15.
    EXPECT_EQ(console.cursorColumn() - 10, c.cursor) << c.name;
    EXPECT_EQ(console.beepCount() - beepsBefore, c.beeps) << c.name;
  }
}

TEST_F(LineEditorTest, DrawsTheFieldInColour49WithItsFirstCharacters) {
  // Dots in colour 3 fill the row so the test can see that columns 19 and 60, on either side of
  // the field, are left alone.
  printAt(console, 13, 1, std::string(80, '.'), 3);
  const std::string result = edit("C:\\FIDO\\NODELIST", 70, 40, fileNameCharacters, {kEnter}, 20);
  EXPECT_EQ(result, "C:\\FIDO\\NODELIST");
  const std::string row = console.rowText(13);
  // Index 19 is column 20, because rowText is 0-based.
  EXPECT_EQ(row.substr(19, 40), "C:\\FIDO\\NODELIST" + std::string(24, ' '));
  EXPECT_EQ(row.substr(59, 1), ".");  // column 60, right of the field
  EXPECT_EQ(row.substr(18, 1), ".");
  for (int column = 20; column <= 59; ++column) EXPECT_EQ(console.cell(13, column).colour, 49) << column;
  EXPECT_EQ(console.cell(13, 60).colour, 3);
  // The final draw leaves the console colour at the field colour.
  EXPECT_EQ(console.colour(), 49);

  // Only the first fieldWidth characters show; the rest is kept.
  const std::string path(50, 'P');
  // A 50-character text in a 40-wide field draws only its first 40 characters, yet it comes back
  // whole.
  EXPECT_EQ(edit(path, 70, 40, fileNameCharacters, {kEnter}, 20), path);
  EXPECT_EQ(console.rowText(13).substr(19, 41), std::string(40, 'P') + ".");
}

TEST_F(LineEditorTest, EscShowsTheRestoredText) {
  EXPECT_EQ(edit("AB", 12, 12, "XY", {"X", "Y", kEsc}), "AB");
  // The final draw after Esc shows the restored "AB" padded with blanks, not the typed "XY".
  EXPECT_EQ(console.rowText(13).substr(9, 12), "AB" + std::string(10, ' '));
}

// A field that would run past column 80 is drawn up to column 80 only and
// the cursor stands there; nothing lands on the next row and no text is lost.
TEST_F(LineEditorTest, AFieldRunningPastTheLastColumnKeepsItsRowAndItsText) {
  // Row 14 is filled with dots to show that nothing spills onto the next row.
  printAt(console, 14, 1, std::string(80, '.'), 3);
  std::vector<std::string> keys;
  const std::string typed = "ABCDEFGHIJKLMNO";  // 15 characters from column 70
  for (char k : typed) keys.emplace_back(1, k);
  keys.push_back(kEnter);
  // From column 70 only 81 - 70 = 11 cells are drawn. The cursor, at p = 15, would land on column
  // 85 and is held at column 80.
  EXPECT_EQ(edit("", 20, 20, "ABCDEFGHIJKLMNO", keys, 70), typed);
  EXPECT_EQ(console.rowText(13).substr(69), "ABCDEFGHIJK");
  EXPECT_EQ(console.rowText(14), std::string(80, '.'));
  EXPECT_EQ(console.cursorRow(), 13);
  EXPECT_EQ(console.cursorColumn(), 80);

  // Editing there goes on as anywhere: End, backspace, type.
  EXPECT_EQ(edit(typed, 20, 20, "XYZ", {kEnd, kBackspace, "X", kEnter}, 70), "ABCDEFGHIJKLMNX");
  // In the second edit, End keeps p at 15, Backspace removes the O at index 14, and X, typed where
  // p equals the length, is appended.
  EXPECT_EQ(console.rowText(14), std::string(80, '.'));
}

TEST_F(LineEditorTest, EndOfInputEndsTheEditor) {
  std::string text = "AB";
  console.setCursor(13, 10);
  // The script has no Enter, so the editor asks for a second key that is not there, and waitKey
  // throws.
  keyboard.keys = {"X"};
  EXPECT_THROW(editLine(console, keyboard, 12, 12, text, "X"), InputEnded);
}

}  // namespace
}  // namespace korvane
