#include "driver/shutdown.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/private_nodelist.h"
#include "core/log_file.h"
#include "core/run_end.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The one place a run ends: what it does is decided by the stage the run
// reached and the end it recorded, whichever way the end came (returned by a
// mode or thrown from deep inside). The node holds a freeze an interrupted
// run left behind.
TEST(Shutdown, TheStageAndTheEndDecideWhatIsUndone) {
  struct Case {
    const char* what;
    RunStage stage;
    RunEnd end;
    bool thrown;
    std::string logged;  // what the shutdown adds to the log
    bool releasedAndReady;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"refused before it started", RunStage::Untouched, {.exitCode = 3, .closingLine = false}, true, "", false, 3},
      {"an error at start-up", RunStage::Untouched, {.exitCode = 53}, true, "- 14:05:09  have fun....\r\n", true, 53},
      {"the wait limit", RunStage::Started, {.exitCode = 8, .closingLine = false}, true, "", true, 8},
      {"help, done", RunStage::Started, {.closingLine = false}, false, "", true, 0},
      {"a conversion, done", RunStage::Started, {}, false, "- 14:05:09  have fun....\r\n", true, 0},
      {"a signal while converting", RunStage::Converting, {.exitCode = 143, .signal = 15}, true,
       "? 14:05:09  private nodelist FDPOINT.PVT not written\r\n- 14:05:09  run stopped by SIGTERM\r\n", true, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestPlatform tp;
    Program p{tp.platform};
    testing::writeFile(tp.posixPath("fdfreeze.all"), "");
    p.mailer.semaphorePath = "C:";
    p.run.startDirectory = tp.files.currentDirectory();
    openLog(p, "KORVANE.LOG");
    const int exitCode = runToEnd(p, [&] {
      p.run.stage = c.stage;
      if (c.stage == RunStage::Converting) {
        p.output.outputFileName = "FDPOINT.PVT";
        startPrivateNodelist(p);
        openPrivateNodelist(p, Share::DenyWrite);
      }
      if (c.thrown) stopRun(p, c.end);
      return c.end;
    });
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")), c.logged);
    EXPECT_NE(fs::exists(tp.posixPath("fdfreeze.all")), c.releasedAndReady);
    EXPECT_EQ(tp.console.rowText(24).substr(59, 20) == "ready, have fun ....", c.releasedAndReady);
    EXPECT_FALSE(fs::exists(tp.posixPath("FDPOINT.$$$")));
    EXPECT_FALSE(p.log.file);
    EXPECT_TRUE(tp.display.finished);
  }
}

// A file error that reaches the end unhandled (start-up, help, setup) is the
// general handler's: its line with the stage number, then the closing line.
TEST(Shutdown, AnUnhandledRunErrorGoesToTheGeneralHandler) {
  testing::TestPlatform tp;
  Program p{tp.platform};
  p.run.startDirectory = tp.files.currentDirectory();
  p.run.errorTag = StartStage::Running;
  openLog(p, "KORVANE.LOG");
  const int exitCode = runToEnd(p, [&]() -> RunEnd { throw RunError{76, "C:\\GONE"}; });
  EXPECT_EQ(exitCode, 76);
  EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")),
            "? 14:05:09  path not found (C:\\GONE) errortag  2\r\n- 14:05:09  have fun....\r\n");
}

}  // namespace
}  // namespace korvane
