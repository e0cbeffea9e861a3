// The built program in a real terminal (tmux): the help screen as a person
// sees it, a key to end it, and the screen left in place afterwards.

#include <gtest/gtest.h>

#include "support/help_text.h"
#include "support/required_tool.h"
#include "support/terminal_session.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::TempDirectory;
using testing::TerminalSession;

TEST(HelpScreenInTerminal, ShowsTheHelpTextAndEndsOnAKey) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  TerminalSession session(node.path(),
                          {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"TASK", "2"}, {"LANG", "C.UTF-8"},
                           {"LC_ALL", ""}, {"LC_CTYPE", ""}},
                          std::string("'") + KORVANE_BINARY + "' /h");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("Read documentation for details")) << session.screen();
  std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1].rfind(testing::programTitleWith("ß"), 0), 0u) << rows[1];
  const std::vector<std::string> expected = testing::helpRowsWithoutMailer("2");
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[2 + i], expected[i]) << "row " << 3 + i;
  for (std::size_t i = 2 + expected.size(); i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << "row " << i + 1;

  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screen();
  rows = session.rows();
  // No alternate screen: the help text stays, "ready" at row 24, column 60.
  EXPECT_EQ(rows[2], "KORVANE's   parameters  results");
  EXPECT_EQ(rows[23].substr(59), "ready, have fun ....");
  EXPECT_TRUE(std::filesystem::exists(node.path() / "KORVANE.LOG"));
}

// With stdout in a pipe nobody sees the screen: the help asks for no key.
TEST(HelpScreenInTerminal, InAPipeItEndsWithoutAKey) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  TerminalSession session(node.path(), {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"LANG", "C.UTF-8"}},
                          std::string("'") + KORVANE_BINARY + "' --help | head -3");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("[exit 0]", std::chrono::seconds(5))) << session.screen();
  const std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1].rfind("KORVANE/2 v1.82ß3", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2], "KORVANE's   parameters  results");
  EXPECT_EQ(rows[3], "[exit 0]");
}

// A terminal too small for the screen gets the plain lines; one key, not a
// line, ends the wait, and it is not echoed.
TEST(HelpScreenInTerminal, InASmallTerminalOneKeyEndsItUnechoed) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  TerminalSession session(node.path(), {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"LANG", "C.UTF-8"}},
                          std::string("'") + KORVANE_BINARY + "' /h", 70, 20);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("Read documentation for details")) << session.screen();
  session.type("q");
  ASSERT_TRUE(session.waitFor("[exit 0]", std::chrono::seconds(5))) << session.screen();
  const std::string screen = session.screen();
  EXPECT_NE(screen.find("details\nready, have fun ....\n[exit 0]"), std::string::npos) << screen;
}

}  // namespace
}  // namespace korvane
