// The setup dialogue of the built program in a real 80 x 25 terminal (tmux),
// driven with the keys a sysop presses: the table, every prompt, an umlaut.

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/required_tool.h"
#include "support/terminal_session.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::TempDirectory;
using testing::TerminalSession;

std::string field(const std::string& text, std::size_t width) {
  std::string result = text;
  result.resize(width, ' ');
  return result;
}

class SetupInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVANE_REQUIRE_TOOL(testing::kTmux);
  }

  TerminalSession start() {
    return TerminalSession(node.path(), {{"KORVANE_DRIVES", "C=" + node.path().string()}},
                           "'" + std::string(KORVANE_BINARY) + "' /SETUP");
  }

  // Sends the keys and waits until the screen shows `then`.
  static void press(TerminalSession& session, const std::vector<std::string>& keys, const std::string& then) {
    session.sendKeys(keys);
    ASSERT_TRUE(session.waitFor(then)) << "waiting for " << then << " in\n" << session.screen();
  }
  static void type(TerminalSession& session, const std::string& text) {
    session.type(text);
    ASSERT_TRUE(session.waitFor(text)) << "waiting for " << text << " in\n" << session.screen();
  }

  TempDirectory node;
};

TEST_F(SetupInTerminal, TheTableAndEveryPromptByRealKeys) {
  testing::writeFile(node.path() / "PTS.001", "");
  testing::writeFile(node.path() / "NL.001", "");
  {
    TerminalSession session = start();
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("# <ESC> to exit")) << session.screen();
    ASSERT_TRUE(session.waitFor("points24")) << session.screen();

    // Row 2: Insert edits a new row at once; then row 1 is deleted.
    press(session, {"Down", "IC"}, "<INS>");
    type(session, "pts");
    press(session, {"Enter"}, "PTS");
    type(session, "nl");
    press(session, {"Enter"}, "NL ");
    type(session, "21");
    press(session, {"Enter", "4", "Enter"}, "4");
    press(session, {"Up", "DC"}, "1                  PTS            NL              21        4");
    ASSERT_EQ(session.screen().find("points24"), std::string::npos) << session.screen();
    press(session, {"Escape"}, "Logfile (eg.: KORVANE.LOG) :");

    press(session, {"End", "BSpace", "BSpace", "BSpace"}, "KORVANE.  ");
    type(session, "txt");
    press(session, {"Enter"}, "Task-No. (1-255):");
    press(session, {"BSpace", "3", "Enter"}, "y = include phone#, if other than the bosses number");
    press(session, {"a", "Enter"}, "Nodelist-lookup (Y/n) ?:");
    press(session, {"n", "Enter"}, "Nodelistpath ? (DRIVE:\\PATH\\) :");
    type(session, "c:\\nodes\\");
    press(session, {"Enter"}, "Your (sysop's) name ? :");
    // "Jrg Weiß", then ö inserted after the J: Insert also moves one left.
    type(session, "Jrg Weiß");
    press(session, {"Home", "Right", "Right", "IC"}, "Jrg Weiß");
    type(session, "ö");
    press(session, {"Enter"}, "Name of FDPOINT.PVT ?:");
    press(session, {"Enter"}, "(S/p/t):");
    press(session, {"t", "Enter"}, "include flags ?:");
    press(session, {"y", "Enter"}, "[exit 0]");

    const std::vector<std::string> rows = session.rows();
    EXPECT_EQ(rows[0], testing::programTitleWith("ß") + ", setup done");
    for (int row = 1; row < 23; ++row) EXPECT_EQ(rows[row], "") << "row " << row + 1;
    EXPECT_EQ(rows[23], std::string(59, ' ') + "ready, have fun ....");
  }

  std::string expected(16, '\0');
  expected += "PTS          NL           21 4";
  expected += std::string(9 * 30 + 4, ' ');
  expected += field("KORVANE.TXT", 80) + "3  AN" + field("C:\\NODES", 70);
  expected += field("J\x94rg Wei\xE1", 30) + "FDPOINT.PVT " + "NTY";
  EXPECT_EQ(testing::readFile(node.path() / "setup0.kr"), expected);

  // Reopened, the dialogue shows the stored name with its umlauts again.
  TerminalSession again = start();
  ASSERT_TRUE(again.waitFor("# <ESC> to exit")) << again.screen();
  press(again, {"Escape"}, "Logfile (eg.: KORVANE.LOG) :");
  press(again, {"Enter", "Enter", "Enter", "Enter", "Enter"}, "Your (sysop's) name ? :");
  ASSERT_TRUE(again.waitFor("Jörg Weiß")) << again.screen();
}

}  // namespace
}  // namespace korvane
