/*
 * Runs shell commands through the tmux-backed TerminalSession and reads its screen back: the given
 * directory and environment reach the command, its output is followed by an "[exit N]" line, and
 * typed text plus an Enter key arrive on its stdin.
 */
#include "support/required_tool.h"
#include "support/terminal_session.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane::testing {
namespace {

TEST(TerminalSessionTest, ShowsTheCommandsScreenAndItsExit) {
  KORVANE_REQUIRE_TOOL(kTmux);
  TempDirectory directory;
  // Printing $GREETING and the directory's basename lets one row prove both the environment and
  // the working directory.
  TerminalSession session(directory.path(), {{"GREETING", "hello"}},
                          "printf 'first\\n%s in %s\\n' \"$GREETING\" \"$(basename \"$PWD\")\"");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 0]"));
  const std::vector<std::string> rows = session.rows();
  // The default window has 25 rows; here the last stays empty.
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "first");
  EXPECT_EQ(rows[1], "hello in " + directory.path().filename().string());
  EXPECT_EQ(rows[2], "[exit 0]");
  EXPECT_EQ(rows[24], "");
}

TEST(TerminalSessionTest, SendsKeysToTheProgram) {
  KORVANE_REQUIRE_TOOL(kTmux);
  TempDirectory directory;
  TerminalSession session(directory.path(), {}, "printf 'ask> '; read answer; echo \"got $answer\"");
  ASSERT_TRUE(session.waitFor("ask>"));
  session.type("yes");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitFor("[exit 0]"));
  EXPECT_EQ(session.rows()[1], "got yes");
}

}  // namespace
}  // namespace korvane::testing
