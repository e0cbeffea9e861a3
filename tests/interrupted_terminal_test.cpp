// The built program in a real terminal (tmux) stopped by Ctrl-C: the terminal
// sends SIGINT (the keyboard is in cbreak mode, not raw), and the run ends the
// orderly way with the terminal restored.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "support/conversion_fixture.h"
#include "support/required_tool.h"
#include "support/terminal_session.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::TerminalSession;
using testing::writeFile;

namespace fs = std::filesystem;

// Ctrl-C goes to the whole foreground process group: the shell around the
// program catches it (a caught signal is default again in the program it
// starts), so that it survives to show the program's exit code.
const std::string kShell = "trap : INT; '";

TEST(InterruptedTerminal, CtrlCDuringTheFreezeWaitStopsTheRunAndReleasesTheMailer) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  Settings settings;
  settings.pointlistTable = {};
  writeFile(node.path() / "setup0.kr", buildConfigRecord(settings));
  writeFile(node.path() / "fdalive.3", "");
  TerminalSession session(node.path(), {{"KORVANE_DRIVES", "C=" + node.path().string()}},
                          kShell + KORVANE_BINARY + "' /C");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("setting asleep all tasks")) << session.screen();
  session.sendKeys({"C-c"});
  ASSERT_TRUE(session.waitFor("[exit 130]")) << session.screen();
  EXPECT_NE(session.rows()[23].find("ready, have fun ...."), std::string::npos) << session.screen();
  for (const std::string& name : testing::kFreezeFiles) {
    EXPECT_FALSE(fs::exists(node.path() / name)) << name;
  }
  EXPECT_TRUE(readFile(node.path() / "KORVANE.LOG").ends_with("  run stopped by SIGINT\r\n"));
}

// The help screen waits for a key; Ctrl-C ends the wait as a key would, and
// the exit code and a line below the screen tell it.
TEST(InterruptedTerminal, CtrlCEndsTheHelpScreensWait) {
  KORVANE_REQUIRE_TOOL(testing::kTmux);
  TempDirectory node;
  TerminalSession session(node.path(), {{"KORVANE_DRIVES", "C=" + node.path().string()}},
                          kShell + KORVANE_BINARY + "' /h");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitFor("Read documentation for details")) << session.screen();
  session.sendKeys({"C-c"});
  ASSERT_TRUE(session.waitFor("[exit 130]")) << session.screen();
  const std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[22].substr(59, 20), "ready, have fun ....") << session.screen();  // one row up: the
  EXPECT_EQ(rows[23], "korvane: stopped by SIGINT");  // line below the screen scrolled it
  EXPECT_EQ(rows[24], "[exit 130]");
}

}  // namespace
}  // namespace korvane
