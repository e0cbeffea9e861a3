/*
 * Checks the terminal display in two ways: a pure table of how DOS colour attributes map to curses
 * colours, and two runs in a real tmux terminal. For each run a child program is registered by
 * name, started in a TerminalSession through childCommand, draws through openTerminal and a
 * Console, and leaves by _Exit. The test waits for the "[exit N]" prompt and compares the captured
 * rows. The first child also writes every key it read to a file, so keys can be checked after it
 * exits.
 */
#include "platform/terminal/terminal_display.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/child_programs.h"
#include "support/required_tool.h"
#include "support/terminal_session.h"
#include "support/test_platform.h"
#include "platform/posix_services.h"
#include "screen/primitives.h"

namespace korvane {
namespace {

// The low nibble is the foreground and the high the background, as 0x46 gives yellow on red. A
// nibble of 8 or more adds 8 to the colour on sixteen colours; on eight it turns into bold for the
// foreground (11) and is dropped for the background (0x82).
TEST(CursesColourTest, DosPaletteOnSixteenAndEightColours) {
  const struct {
    int dos;
    CursesColour sixteen;
    CursesColour eight;
  } cases[] = {
      {3, {COLOR_CYAN, COLOR_BLACK, false}, {COLOR_CYAN, COLOR_BLACK, false}},
      {11, {COLOR_CYAN + 8, COLOR_BLACK, false}, {COLOR_CYAN, COLOR_BLACK, true}},
      {13, {COLOR_MAGENTA + 8, COLOR_BLACK, false}, {COLOR_MAGENTA, COLOR_BLACK, true}},
      {14, {COLOR_YELLOW + 8, COLOR_BLACK, false}, {COLOR_YELLOW, COLOR_BLACK, true}},
      {49, {COLOR_BLUE, COLOR_CYAN, false}, {COLOR_BLUE, COLOR_CYAN, false}},
      {0x46, {COLOR_YELLOW, COLOR_RED, false}, {COLOR_YELLOW, COLOR_RED, false}},  // brown on red
      {0x82, {COLOR_GREEN, COLOR_BLACK + 8, false}, {COLOR_GREEN, COLOR_BLACK, false}},
  };
  for (const auto& c : cases) {
    for (const auto& [colours, expected] : {std::pair{16, c.sixteen}, std::pair{8, c.eight}}) {
      const CursesColour shown = cursesColour(c.dos, colours);
      EXPECT_EQ(shown.foreground, expected.foreground) << c.dos << " on " << colours;
      EXPECT_EQ(shown.background, expected.background) << c.dos << " on " << colours;
      EXPECT_EQ(shown.bold, expected.bold) << c.dos << " on " << colours;
    }
  }
}

constexpr const char* kChildVariable = "KORVANE_TERMINAL_CHILD";
// Twelve named keys plus "ä", "€" and "x"; the escape sequence typed yields no key, so 12 + 3 =
// 15.
constexpr int kKeysSent = 15;

// The program side of the test below, run in the terminal it starts.
int drawAndReadKeys() {
  // Outside a test run the variable is unset and the child returns 2 without drawing.
  const char* keyFile = std::getenv(kChildVariable);
  if (keyFile == nullptr) return 2;
  Terminal terminal = openTerminal();
  Console console(*terminal.display);
  console.setColour(3);
  clearScreen(console);
  console.setCursorVisible(false);
  drawBox(console, 2, 2, 4, 30, 3);
  // Code page 437 bytes, which the test expects back as "Grüße ▓▒░ Ä" in UTF-8.
  printAt(console, 3, 4, "Gr\x81\xE1" "e \xB2\xB1\xB0 \x8E", 11);
  printAt(console, 4, 4, "press keys", 14);
  std::ofstream keys(keyFile);
  for (int i = 0; i < kKeysSent; ++i) {
    for (unsigned char byte : waitKey(console, *terminal.keyboard)) keys << static_cast<int>(byte) << ' ';
    keys << '\n';
  }
  keys.close();
  // Positions are 1-based: row 24, column 60 shows as rows[23] after 59 blanks. printLine then
  // moves on, so the shell prompt lands on row 25.
  console.setCursor(24, 60);
  console.setCursorVisible(true);
  printLine(console, "ready");
  console.finish();
  std::_Exit(0);  // as the program ends: nothing more reaches the screen
}
const bool drawAndReadKeysRegistered = testing::registerChild("draw-and-read-keys", &drawAndReadKeys);

TEST(TerminalDisplayTest, DrawsOnTheNormalScreenAndReadsKeysInARealTerminal) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  testing::TempDirectory directory;
  const std::filesystem::path keyFile = directory.path() / "keys";
  // The locale variables make the child's terminal UTF-8 whatever the caller's locale is.
  // detect_leaks=0 keeps a sanitizer build from reporting what _Exit leaves unfreed.
  testing::TerminalSession session(
      directory.path(),
      {{kChildVariable, keyFile.string()}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_CTYPE", ""},
       {"ASAN_OPTIONS", "detect_leaks=0"}},
      testing::childCommand("draw-and-read-keys"));
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("press keys")) << session.screen();
  session.sendKeys({"Up", "Down", "Left", "Right", "Home", "End", "IC", "DC", "Escape", "M-f", "Enter",
                    "BSpace"});
  session.type("\x1B[99~");  // a key the program does not know: no key at all
  session.type("ä€x");        // no euro sign in code page 437: a key no field takes
  // The prompt appears only after the child has read all kKeysSent keys, so the key file is
  // complete.
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screen();

  const std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], " ┌" + [] {
    std::string line;
    for (int i = 0; i < 28; ++i) line += "─";
    return line;
  }() + "┐");
  EXPECT_EQ(rows[2], " │ Grüße ▓▒░ Ä                │");
  EXPECT_EQ(rows[3], " │ press keys                 │");
  EXPECT_EQ(rows[23], std::string(59, ' ') + "ready");
  EXPECT_EQ(rows[24], "[exit 0]");  // the prompt goes where the program's cursor stood

  // Special keys come as 0 and a scan code (Up is 0 72, Alt-F is 0 33). Escape, Enter and
  // Backspace come as 27, 13 and 8. "ä" comes as 132, the euro sign as 0, and "x" as 120.
  const std::string expectedKeys =
      "0 72 \n0 80 \n0 75 \n0 77 \n0 71 \n0 79 \n0 82 \n0 83 \n27 \n0 33 \n13 \n8 \n132 \n0 \n120 \n";
  EXPECT_EQ(testing::readFile(keyFile), expectedKeys);
}

// The program side of the test below: a terminal that cannot place the cursor.
int writePlainLines() {
  Terminal terminal = openTerminal();
  Console console(*terminal.display);
  printAt(console, 10, 30, "positioned", 3);
  printLine(console, "first line");
  printLine(console, "Gr\x81\xE1" "e");
  console.finish();
  std::_Exit(0);
}
const bool writePlainLinesRegistered = testing::registerChild("write-plain-lines", &writePlainLines);

TEST(TerminalDisplayTest, ATerminalWithoutCursorAddressingGetsPlainLines) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  testing::TempDirectory directory;
  // TERM=dumb gives a terminal without cursor addressing. printAt output is dropped, and printLine
  // lines start at the top.
  testing::TerminalSession session(directory.path(),
                                   {{"ASAN_OPTIONS", "detect_leaks=0"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""},
                                    {"LC_CTYPE", ""}},
                                   "TERM=dumb " + testing::childCommand("write-plain-lines"));
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screen();
  const std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[0], "first line") << session.screen();
  EXPECT_EQ(rows[1], "Grüße");
  EXPECT_EQ(rows[2], "[exit 0]");
  EXPECT_EQ(session.screen().find("positioned"), std::string::npos) << "drawn on a terminal that cannot place it";
}

}  // namespace
}  // namespace korvane
