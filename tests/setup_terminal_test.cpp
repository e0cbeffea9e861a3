// The setup dialogue of the built program in a real 80 x 25 terminal (tmux),
// and in xterm's default of 80 x 24, driven with the keys a sysop presses:
// the table, every prompt, an umlaut.

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "config/config_record.h"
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

  // The program under `locale` (LANG), the command line after `before` (a
  // TERM=..., a trap).
  TerminalSession start(const std::string& locale = "C.UTF-8", const std::string& before = "",
                        int rows = TerminalSession::kRows) {
    return TerminalSession(node.path(),
                           {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"LANG", locale}, {"LC_ALL", ""},
                            {"LC_CTYPE", ""}},
                           before + "'" + std::string(KORVANE_BINARY) + "' /SETUP", TerminalSession::kColumns,
                           rows);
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

  // From the log's prompt: the task, phone and lookup defaults taken, the
  // nodelist directory C:\NODES typed; the sysop's name is asked next.
  static void defaultsUpToTheSysopsName(TerminalSession& session) {
    press(session, {"Enter"}, "Task-No. (1-255):");
    press(session, {"Enter"}, "y = include phone#");
    press(session, {"Enter"}, "Nodelist-lookup (Y/n) ?:");
    press(session, {"Enter"}, "Nodelistpath ? (DRIVE:\\PATH\\) :");
    type(session, "c:\\nodes");
    press(session, {"Enter"}, "Your (sysop's) name ? :");
  }

  // Columns 5 to 76 of a screen row (inside the title frame), trailing
  // blanks removed.
  static std::string inside(const std::string& row) {
    std::string text;
    int column = 0;
    for (const char byte : row) {
      if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++column;  // a character's first byte
      if (column >= 5 && column <= 76) text += byte;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // Polls until the inside of the screen row (1-25) reads `text`.
  static void rowReads(TerminalSession& session, int row, const std::string& text) {
    const auto shown = [&] { return inside(session.rows()[static_cast<std::size_t>(row - 1)]); };
    for (int i = 0; i < 300 && shown() != text; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(shown(), text) << session.screen();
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

// In 24 rows the table's frame and every prompt show where they do in 25;
// the message row folds onto row 24 while it holds a message, and the
// closing line stays above the prompt, with the line that says the setup is
// done still in the window.
TEST_F(SetupInTerminal, AWindowOf80x24HoldsTheWholeDialogue) {
  testing::writeFile(node.path() / "NL.001", "");
  {
    TerminalSession session = start("C.UTF-8", "", 24);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("points24")) << session.screen();
    std::vector<std::string> rows = session.rows();
    EXPECT_TRUE(rows[22].starts_with(" │  └─")) << "the table's frame\n" << session.screen();
    EXPECT_TRUE(rows[23].starts_with(" └─")) << "the title's frame\n" << session.screen();

    press(session, {"Down", "IC"}, "<INS>");
    type(session, "nofile");
    press(session, {"Enter"}, "File does not exist !");
    rows = session.rows();
    EXPECT_EQ(rows[23], "File does not exist !") << session.screen();
    session.sendKeys({"Space"});
    rowReads(session, 14, "│ 2                  NOFILE" + std::string(42, ' ') + "│");
    EXPECT_TRUE(session.rows()[23].starts_with(" └─")) << "the frame is back\n" << session.screen();
    type(session, "nl");
    press(session, {"Enter"}, "NL ");
    press(session, {"2", "Enter", "3", "Enter"}, "2                  NOFILE         NL              2         3");
    press(session, {"Escape"}, "Logfile (eg.: KORVANE.LOG) :");
    defaultsUpToTheSysopsName(session);
    type(session, "Al");
    press(session, {"Enter"}, "Name of FDPOINT.PVT ?:");
    press(session, {"Enter"}, "(S/p/t):");
    press(session, {"Enter"}, "include flags ?:");
    press(session, {"Enter"}, "[exit 0]");
    // The prompt's row is taken from a blank row, not from the title above.
    rows = session.rows();
    EXPECT_EQ(rows[0], testing::programTitleWith("ß") + ", setup done") << session.screen();
    EXPECT_EQ(rows[22], std::string(59, ' ') + "ready, have fun ....") << session.screen();
    EXPECT_EQ(rows[23], "[exit 0]");
  }
  const std::string record = testing::readFile(node.path() / "setup0.kr");
  ASSERT_EQ(record.size(), 520u);
  EXPECT_EQ(record.substr(46, 30), field("NOFILE", 13) + field("NL", 13) + field("2", 3) + "3");
}

// PuTTY, rxvt, the Linux console, xterm, tmux and screen send their keys as
// they do whatever TERM says; here TERM=xterm, whose description knows only
// xterm's. And under LANG=C an umlaut is no character of the locale: the
// field beeps and the dialogue goes on.
TEST_F(SetupInTerminal, KeysOfEveryTerminalFamilyAndAnUmlautUnderLangC) {
  testing::writeFile(node.path() / "PTS.001", "");
  testing::writeFile(node.path() / "NL.001", "");
  {
    TerminalSession session = start("C", "TERM=xterm ");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("points24")) << session.screen();

    // The table: Down and Insert (CSI), Up (SS3) and a Delete with Shift.
    session.type("\x1B[B\x1B[2~pts");
    ASSERT_TRUE(session.waitFor("pts")) << session.screen();
    press(session, {"Enter", "Enter", "Enter", "Enter"}, "2                  PTS");
    session.type("\x1BOA\x1B[3;2~");
    ASSERT_TRUE(session.waitFor("1                  PTS")) << session.screen();
    // Down (SS3), Insert, then Up (CSI) and Delete.
    session.type("\x1BOB\x1B[2~nl");
    ASSERT_TRUE(session.waitFor("nl")) << session.screen();
    press(session, {"Enter", "Enter", "Enter", "Enter"}, "2                  NL");
    session.type("\x1B[A\x1B[3~");
    ASSERT_TRUE(session.waitFor("1                  NL ")) << session.screen();
    ASSERT_EQ(session.screen().find("PTS"), std::string::npos) << session.screen();
    ASSERT_EQ(session.screen().find("points24"), std::string::npos) << session.screen();
    press(session, {"Escape"}, "Logfile (eg.: KORVANE.LOG) :");

    // The log name field, key by key: Home then typing replaces the field.
    const struct {
      const char* bytes;
      const char* field;
    } steps[] = {
        {"\x1B[1~a", "a"},  // Linux console, PuTTY, screen, tmux
        {"\x1B[7~b", "b"},  // rxvt
        {"\x1B[Hc", "c"},   // xterm
        {"\x1BOHd", "d"},   // xterm in keypad mode
        {"\x1B[1;5He", "e"},
        // End (each family's) then typing appends.
        {"\x1B[1~\x1B[4~1", "e1"},
        {"\x1B[1~\x1B[8~2", "e12"},
        {"\x1B[1~\x1B[F3", "e123"},
        {"\x1B[1~\x1BOF4", "e1234"},
        {"\x1B[1~\x1B[1;2F5", "e12345"},
        // Left and Right: replace mode types over the character left of the cursor.
        {"\x1B[Dx", "e123x5"},
        {"\x1BODy", "e123y5"},
        {"\x1B[1~\x1B[C\x1B[Cr", "er23y5"},
        {"\x1B[1~\x1BOCs", "sr23y5"},
        // Insert switches to insert mode (and moves one left).
        {"\x1B[2~t", "str23y5"},
        {"\x1B[1~\x1B[4~.log", "str23y5.log"},
    };
    for (const auto& step : steps) {
      session.type(step.bytes);
      rowReads(session, 13, step.field);
    }
    defaultsUpToTheSysopsName(session);
    type(session, "J");
    session.type("ö");
    type(session, "rg");
    press(session, {"Enter"}, "Name of FDPOINT.PVT ?:");
    press(session, {"Enter"}, "(S/p/t):");
    press(session, {"Enter"}, "include flags ?:");
    press(session, {"Enter"}, "[exit 0]");
  }
  const std::string record = testing::readFile(node.path() / "setup0.kr");
  ASSERT_EQ(record.size(), 520u);
  EXPECT_EQ(record.substr(16, 60), field("NL", 60));  // one row, the gaps closed
  EXPECT_EQ(record.substr(320, 80), field("STR23Y5.LOG", 80));
  EXPECT_EQ(record.substr(475, 30), field("Jrg", 30));
}

// Ctrl-C in the setup ends it as in a conversion: exit 130, the terminal the
// shell's again with its prompt below the frame, one line on stderr, and
// nothing saved.
TEST_F(SetupInTerminal, CtrlCEndsTheSetupWithNothingSaved) {
  Settings settings;
  settings.sysopName = "Kept Name";
  const std::string old = buildConfigRecord(settings);
  testing::writeFile(node.path() / "setup0.kr", old);
  TerminalSession session = start("C.UTF-8", "trap : INT; ");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("# <ESC> to exit")) << session.screen();
  press(session, {"Escape"}, "Logfile (eg.: KORVANE.LOG) :");
  type(session, "new");
  session.sendKeys({"C-c"});
  ASSERT_TRUE(session.waitFor("[exit 130]")) << session.screen();
  const std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[23], "korvane: the setup was stopped by SIGINT; nothing was saved") << session.screen();
  EXPECT_EQ(rows[24], "[exit 130]");
  EXPECT_EQ(testing::readFile(node.path() / "setup0.kr"), old);
}

}  // namespace
}  // namespace korvane
