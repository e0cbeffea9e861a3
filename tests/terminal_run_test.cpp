// The built program in a real terminal (tmux) as a sysop sees it: the screen
// is up to date while a large reference nodelist is read, a window of 80 x 24
// shows the whole run, a smaller one gets the plain lines and the errors on
// stderr, a terminal without UTF-8 gets no UTF-8 byte, a terminal type
// without a description is drawn as ansi, and a missing configuration is
// named below the last screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "../bench/input_generator.h"
#include "config/config_record.h"
#include "support/required_tool.h"
#include "support/terminal_session.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::TerminalSession;
using testing::writeFile;

const std::string kProgram = std::string("'") + KORVANE_BINARY + "' /C";

std::map<std::string, std::string> nodeEnvironment(const TempDirectory& node, const std::string& lang) {
  return {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"TASK", "0"}, {"LANG", lang},
          {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}};
}

void copyExampleNode(const TempDirectory& node) {
  std::filesystem::copy(std::string(KORVANE_SOURCE_DIR) + "/examples/node", node.path());
}

// A reference nodelist big enough that reading it takes a noticeable moment,
// and one host listed by name whose phone is that of the nodelist's last node.
TEST(ConversionInTerminal, ShowsPleaseWaitWhileTheReferenceNodelistIsRead) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  {
    std::string nodelist;
    const std::vector<std::string> phones = bench::generateNodelist(nodelist, 48u << 20);
    writeFile(node.path() / "NODELIST.345", nodelist);
    std::string list;
    bench::generateRejectedHosts(list, {phones.back()});
    writeFile(node.path() / "POINTS24.001", list);
  }
  Settings settings;
  settings.pointlistTable[0] = {"POINTS24", "NODELIST", "2", "3"};
  settings.nodelistLookup = "Y";
  settings.sysopName = "Joe Sysop";
  writeFile(node.path() / "setup0.kr", buildConfigRecord(settings));

  TerminalSession session(node.path(), nodeEnvironment(node, "C.UTF-8"), kProgram);
  ASSERT_TRUE(session.started());
  // The wait message must show while the lookup runs, before its result.
  bool seenWhileReading = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!seenWhileReading && std::chrono::steady_clock::now() < deadline) {
    const std::string screen = session.screen();
    if (screen.find("[exit") != std::string::npos) break;
    seenWhileReading = screen.find("comparing to actual nodelist, please wait !") != std::string::npos &&
                       screen.find("Hit !") == std::string::npos;
    if (!seenWhileReading) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(seenWhileReading) << session.screen();
  ASSERT_TRUE(session.waitFor("[exit 0]", std::chrono::seconds(120))) << session.screen();
  EXPECT_NE(readFile(node.path() / "KORVANE.LOG").find(", compared to actual nodelist\r\n"), std::string::npos);
}

std::string repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// xterm's and PuTTY's default window: the run's screen is whole in it, the
// closing line too, and the prompt comes below it (the window scrolls one
// row up at the end, as after any 25 rows of output).
TEST(ConversionInTerminal, AWindowOf80x24ShowsTheWholeRun) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  copyExampleNode(node);
  TerminalSession session(node.path(), nodeEnvironment(node, "C.UTF-8"), kProgram, 80, 24);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screen();
  const std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[0], " ┌" + repeated("─", 74) + "┐") << session.screen();
  EXPECT_NE(rows[1].find(testing::programTitleWith("ß") + " by the KORVANE developers"), std::string::npos);
  EXPECT_NE(rows[10].find("including POINTS4D.123 to FDPOINT.PVT"), std::string::npos) << session.screen();
  EXPECT_EQ(rows[22], " └" + repeated("─", 57) + "ready, have fun ....") << session.screen();
  EXPECT_EQ(rows[23], "[exit 0]");
  EXPECT_EQ(session.screen().find("korvane:"), std::string::npos) << "the list errors are on the screen's rows";
}

// One row or one column less than 80 x 24 cannot show the screen: the run
// writes its plain lines, and its error lines go to stderr exactly as without
// a terminal.
TEST(ConversionInTerminal, ASmallerWindowGetsThePlainLinesAndTheErrorsOnStderr) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  const std::vector<std::string> expected = {
      "korvane: POINTS24.345:13: wrong pointentry (missing komma), stripped: the point line ends with its speed, no "
      "comma after it",
      "korvane: POINTS24.345:16: wrong hostentry, fixed (2:2403/27): the Host line's address has a zone where "
      "net/node belongs",
      "korvane: POINTS24.345:20: Error at Harbour_Box, comparing to actual nodelist, please wait !",
      "korvane: POINTS24.345:20: Error at 2404/300 , compared to actual nodelist changed to Boss,2:2404/300",
      "ready, have fun ....",
      "[exit 0]"};
  for (const auto& [columns, rows] : {std::pair{80, 23}, std::pair{79, 24}, std::pair{60, 20}}) {
    TempDirectory node;
    copyExampleNode(node);
    TerminalSession session(node.path(), nodeEnvironment(node, "C.UTF-8"), kProgram, columns, rows);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screen();
    std::vector<std::string> lines = session.lines();
    lines.resize(std::min(lines.size(), expected.size()));
    EXPECT_EQ(lines, expected) << columns << " x " << rows << "\n" << session.screen();
    EXPECT_NE(readFile(node.path() / "KORVANE.LOG").find("have fun"), std::string::npos);
  }
}

// Without a configuration file the screen keeps its text; which files were
// sought, and where, comes on stderr below the last screen.
TEST(ConversionInTerminal, AMissingConfigurationNamesItsFilesBelowTheScreen) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  auto environment = nodeEnvironment(node, "C.UTF-8");
  environment["TASK"] = "5";
  TerminalSession session(node.path(), environment, kProgram);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 3]")) << session.screen();
  const std::string screen = session.screen();
  const std::size_t text = screen.find("KORVANE-Configurationfile not found, please run KORVANE /SETUP");
  const std::size_t reason = screen.find("korvane: no configuration file: neither setup5.kr (TASK=5) nor setup.kr");
  ASSERT_NE(text, std::string::npos) << screen;
  ASSERT_NE(reason, std::string::npos) << screen;
  EXPECT_LT(text, reason) << screen;
}

// The setup started after `before` (a TERM=...) in a window of that size
// refuses before asking anything: one line says why, the record stays as it
// was.
void setupIsRefused(const std::string& before, int columns, int rows, const std::string& why) {
  TempDirectory node;
  copyExampleNode(node);
  const std::string record = readFile(node.path() / "setup0.kr");
  TerminalSession session(node.path(), nodeEnvironment(node, "C.UTF-8"),
                          before + "'" + KORVANE_BINARY + "' /SETUP", columns, rows);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 2]")) << session.screen();
  EXPECT_EQ(session.lines()[0], "korvane: the setup dialogue cannot be drawn here: " + why + "; nothing was changed")
      << session.screen();
  EXPECT_EQ(readFile(node.path() / "setup0.kr"), record);
}

// The dialogue cannot be held on a smaller screen: it refuses before asking
// anything, naming the window's size, and the record stays as it was.
TEST(ConversionInTerminal, ASmallerWindowRefusesTheSetupDialogueNamingItsSize) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  for (const auto& [columns, rows] : {std::pair{80, 23}, std::pair{79, 24}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    setupIsRefused("", columns, rows,
                   "the window is " + std::to_string(columns) + " x " + std::to_string(rows) + ", smaller than 80 x 24");
  }
}

// A terminal type this machine has no description of (putty without the
// package ncurses-term) is drawn as ansi, and a line below the screen says
// so; a terminal that cannot place the cursor is named as such by the setup,
// not blamed on its size.
TEST(ConversionInTerminal, ATerminalTypeWithoutDescriptionIsDrawnAsAnsi) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  copyExampleNode(node);
  TerminalSession session(node.path(), nodeEnvironment(node, "C.UTF-8"),
                          "TERM=korvane-unknown-terminal " + kProgram, 80, 24);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screen();
  const std::vector<std::string> rows = session.rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), " └" + repeated("─", 57) + "ready, have fun ...."), rows.end())
      << session.screen();
  const std::vector<std::string> lines = session.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            "korvane: TERM=korvane-unknown-terminal has no terminfo entry; the screen was drawn for ansi");
  EXPECT_EQ(lines.back(), "[exit 0]");
  setupIsRefused("TERM=dumb ", 80, 24, "TERM=dumb cannot place the cursor");
}

TEST(ConversionInTerminal, ATerminalWithoutUtf8GetsLineDrawingAndAsciiOnly) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  copyExampleNode(node);
  TerminalSession session(node.path(), nodeEnvironment(node, "C"), kProgram);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screen();
  const std::string screen = session.screen();
  for (unsigned char c : screen) ASSERT_LT(c, 0x80) << screen;
  const std::vector<std::string> rows = session.rows();
  // The title box: the terminal's line drawing set (tmux keeps its letters,
  // "lqqq...k") or ASCII ("+---...+").
  ASSERT_GE(rows[1].size(), 77u) << screen;
  const std::string top = rows[1].substr(1, 76);
  EXPECT_TRUE(top == "l" + std::string(74, 'q') + "k" || top == "+" + std::string(74, '-') + "+") << top;
  EXPECT_NE(rows[2].find(testing::programTitleWith("s") + " by the KORVANE developers"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[23].substr(59), "ready, have fun ....");
}

}  // namespace
}  // namespace korvane
