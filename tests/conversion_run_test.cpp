// A conversion run from the switch to the exit code, in-process, with tables
// whose first row is empty: the frame of the run around the table walk.

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TestPlatform;
using testing::writeFile;

namespace fs = std::filesystem;

const std::string kHeader = "\r\n----------  Fri 07 Mar 1997 KORVANE/2 v1.82\xE1" "3\r\n";

Settings emptyTable() {
  Settings settings;
  settings.pointlistTable = {};
  settings.phonePolicy = "Y";
  settings.nodelistLookup = "N";
  settings.sysopName = "Joe Sysop";
  settings.netmailOnError = "N";
  settings.systemNameSource = "P";
  settings.includeFlags = "N";
  return settings;
}

void writeConfiguration(TestPlatform& tp, const Settings& settings, const std::string& name = "setup0.kr") {
  writeFile(tp.host(name), buildConfigRecord(settings));
}

bool exists(TestPlatform& tp, const std::string& name) { return fs::exists(tp.host(name)); }

TEST(ConversionRun, EmptyTableRunsToExitCodeZeroWithTheOpeningAndClosingRecords) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_EQ(readFile(tp.host("KORVANE.LOG")),
            kHeader + "# 14:05:09  using pointname, including differing phone#, no flags\r\n"
                      "- 14:05:09  have fun....\r\n");
  for (const char* semaphore : {"imsleep.now", "fdfreeze.all", "fmfreeze.all"}) {
    EXPECT_FALSE(exists(tp, semaphore)) << semaphore;
  }
  const Console& c = tp.console;
  EXPECT_EQ(c.cell(11, 4).ch, 218);
  EXPECT_EQ(c.cell(23, 75).ch, 217);
  EXPECT_EQ(c.rowText(14).substr(21, 25), "using Zone:          Net:");
  const std::string workingFor = " working for Joe Sysop ";
  EXPECT_EQ(c.rowText(16).substr(27, workingFor.size()), workingFor);  // column 28
  EXPECT_EQ(c.rowText(24).substr(59, 20), "ready, have fun ....");
  EXPECT_EQ(c.beepCount(), 0);
}

TEST(ConversionRun, StripPolicyWritesItsContinuationLine) {
  TestPlatform tp;
  Settings settings = emptyTable();
  settings.phonePolicy = "S";
  settings.systemNameSource = "S";
  writeConfiguration(tp, settings);
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_EQ(readFile(tp.host("KORVANE.LOG")),
            kHeader + "# 14:05:09  using sitename, including differing phone#,\r\n"
                      "            stripping other points, no flags\r\n"
                      "- 14:05:09  have fun....\r\n");
}

TEST(ConversionRun, WithoutAConfigurationFileStopsAtOnceAndTouchesNothing) {
  TestPlatform tp;
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_EQ(tp.display.lines.back(), "KORVANE-Configurationfile not found, please run KORVANE /SETUP");
  EXPECT_EQ(readFile(tp.host("KORVANE.LOG")), "");
  EXPECT_FALSE(exists(tp, "fdfreeze.all"));
}

TEST(ConversionRun, FallsBackToSetupKr) {
  TestPlatform tp;
  tp.environment.values["TASK"] = "4";
  writeConfiguration(tp, emptyTable(), "setup.kr");
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_NE(readFile(tp.host("KORVANE.LOG")).find("have fun"), std::string::npos);
}

TEST(ConversionRun, ConfiguredLogInAMissingDirectoryFallsBackToKorvaneLog) {
  TestPlatform tp;
  Settings settings = emptyTable();
  settings.logFile = "C:\\MISSING\\RUN.LOG";
  writeConfiguration(tp, settings);
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_NE(readFile(tp.host("KORVANE.LOG")).find("have fun"), std::string::npos);
  EXPECT_FALSE(exists(tp, "MISSING"));
}

TEST(ConversionRun, ConfiguredLogAndNodelistDirectoryAreUsed) {
  TestPlatform tp;
  Settings settings = emptyTable();
  settings.logFile = "RUN.LOG";
  settings.nodelistPath = "C:\\NODES";
  fs::create_directories(tp.host("NODES"));
  writeConfiguration(tp, settings);
  writeFile(tp.host("NODES/FDPOINT.PVT"), "old");
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  // The log is re-opened before the nodelist directory becomes current.
  EXPECT_NE(readFile(tp.host("RUN.LOG")).find("have fun"), std::string::npos);
  EXPECT_FALSE(exists(tp, "NODES/FDPOINT.PVT"));
}

TEST(ConversionRun, LockedPrivateNodelistIsRetriedOnceThenLogged) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  writeFile(tp.host("FDPOINT.PVT"), "held");
  auto holder = tp.files.open("FDPOINT.PVT", OpenMode::Binary, Share::DenyReadWrite, Access::ReadWrite);
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  const std::string log = readFile(tp.host("KORVANE.LOG"));
  EXPECT_NE(log.find("? 14:05:09  record locked (FDPOINT.PVT) errortag  9\r\n"), std::string::npos) << log;
  EXPECT_EQ(readFile(tp.host("FDPOINT.PVT")), "held");
  EXPECT_EQ(tp.console.beepCount(), 1);
  EXPECT_FALSE(exists(tp, "fdfreeze.all"));
}

TEST(ConversionRun, ShellModeNeitherCreatesNorDeletesSemaphores) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  writeFile(tp.host("fdfreeze.all"), "");
  ASSERT_EQ(runProgram("/shell", tp.platform), 0);
  EXPECT_TRUE(exists(tp, "fdfreeze.all"));
  EXPECT_FALSE(exists(tp, "imsleep.now"));
}

TEST(ConversionRun, EachModeLeavesTheConfiguredPrivateNodelistAlone) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  writeFile(tp.host("FDPOINT.PVT"), "kept");
  ASSERT_EQ(runProgram("/C /EACH", tp.platform), 0);
  EXPECT_EQ(readFile(tp.host("FDPOINT.PVT")), "kept");
}

TEST(ConversionRun, SetupModeIsNotAvailableYet) {
  TestPlatform tp;
  EXPECT_EQ(runProgram("/SETUP", tp.platform), 2);
}

}  // namespace
}  // namespace korvane
