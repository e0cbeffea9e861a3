// The built program's setup without a terminal: keys piped into stdin, as a
// sysop scripts a setup, and a script that stops before the last answer.

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::TempDirectory;

// printf's output piped into `korvane /SETUP`, stderr kept in setup.err.
testing::ProcessResult pipedSetup(const TempDirectory& node, const std::string& printfFormat) {
  const std::string command =
      "printf '" + printfFormat + "' | '" + KORVANE_BINARY + "' /SETUP 2>setup.err";
  return runProcess({"/bin/sh", "-c", command}, node.path().string(),
                    {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"TERM", "xterm"}});
}

TEST(SetupBinary, AScriptedSetupWritesTheRecordAndTheNextRunUsesIt) {
  TempDirectory node;
  // Esc leaves the table; then the log, the task (0 erased), phone, lookup,
  // nodelist path, sysop (UTF-8), private nodelist, system name, flags.
  // Enter as LF, and once as CR LF.
  const auto setup = pipedSetup(
      node, R"(\033\n\b7\na\r\nn\nc:\\nodes\\\nJ\303\274rgen Sysop\n\np\ny\n)");
  ASSERT_EQ(setup.exitCode, 0) << setup.output << readFile(node.path() / "setup.err");
  EXPECT_EQ(setup.output.find('\x1b'), std::string::npos) << setup.output;
  EXPECT_NE(setup.output.find(testing::programTitleWith("\xC3\x9F") + ", setup done\n"), std::string::npos) << setup.output;
  EXPECT_TRUE(setup.output.ends_with("ready, have fun ....\n")) << setup.output;
  EXPECT_EQ(readFile(node.path() / "setup.err"), "");

  const std::string record = readFile(node.path() / "setup0.kr");
  ASSERT_EQ(record.size(), kConfigRecordSize);
  Settings loaded;
  applyConfigRecord(loaded, record, "C:\\");
  EXPECT_EQ(loaded.pointlistTable[0].pointlistFile, "points24");
  EXPECT_EQ(loaded.logFile, "KORVANE.LOG");
  EXPECT_EQ(loaded.taskNumber, "7");
  EXPECT_EQ(loaded.nodelistPath, "C:\\NODES");
  EXPECT_EQ(loaded.sysopName, "J\x81rgen Sysop");
  EXPECT_EQ(loaded.privateNodelistFile, "FDPOINT.PVT");
  EXPECT_EQ(record.substr(403, 2), "AN");
  EXPECT_EQ(record.substr(517, 3), "NPY");
  EXPECT_TRUE(std::filesystem::is_directory(node.path() / "nodes")) << "created as typed";
  EXPECT_TRUE(readFile(node.path() / "KORVANE.LOG").ends_with("            Setup done\r\n"));

  // The next conversion run reads it: its policy line and the sysop's name.
  const auto run = runProcess({KORVANE_BINARY, "/C"}, node.path().string(),
                              {{"KORVANE_DRIVES", "C=" + node.path().string()}});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string log = readFile(node.path() / "KORVANE.LOG");
  EXPECT_NE(log.find("  using pointname, including all phone#, including flags\r\n"), std::string::npos) << log;
}

TEST(SetupBinary, InputEndingEarlyLeavesTheOldRecordAndExitsNonZero) {
  TempDirectory node;
  Settings settings;
  settings.sysopName = "Old Sysop";
  const std::string old = buildConfigRecord(settings);
  testing::writeFile(node.path() / "setup0.kr", old);
  const auto setup = pipedSetup(node, R"(\033\n\n\n)");
  EXPECT_EQ(setup.exitCode, 2) << setup.output;
  EXPECT_EQ(readFile(node.path() / "setup0.kr"), old);
  EXPECT_EQ(readFile(node.path() / "setup.err"),
            "korvane: the input ended before the setup was done; nothing was saved\n");
  EXPECT_EQ(readFile(node.path() / "KORVANE.LOG").find("Setup done"), std::string::npos);
}

}  // namespace
}  // namespace korvane
