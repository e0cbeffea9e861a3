// A conversion run from the switch to the exit code, in-process, with tables
// whose first row is empty: the frame of the run around the table walk.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/conversion_fixture.h"
#include "support/mailer_file.h"
#include "support/node_run.h"
#include "support/swapping_file_system.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::mailerFile;
using testing::readFile;
using testing::TestPlatform;
using testing::writeFile;

namespace fs = std::filesystem;

const std::string kHeader = "\r\n----------  Fri 07 Mar 1997 " + testing::kProgramTitle + "\r\n";

Settings emptyTable() {
  Settings settings = testing::runSettings();
  settings.sysopName = "Joe Sysop";
  settings.systemNameSource = "P";
  settings.includeFlags = "N";
  return settings;
}

void writeConfiguration(TestPlatform& tp, const Settings& settings, const std::string& name = "setup0.kr") {
  writeFile(tp.posixPath(name), buildConfigRecord(settings));
}

bool exists(TestPlatform& tp, const std::string& name) { return fs::exists(tp.posixPath(name)); }

const std::string kClosing = "- 14:05:09  have fun....\r\n";

TEST(ConversionRun, EmptyTableRunsToExitCodeZeroWithTheOpeningAndClosingRecords) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_EQ(readFile(tp.posixPath("KORVANE.LOG")),
            kHeader + "# 14:05:09  using pointname, including differing phone#, no flags\r\n"
                      "- 14:05:09  have fun....\r\n");
  for (const std::string& semaphore : testing::kFreezeFiles) {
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
  EXPECT_FALSE(exists(tp, "FDPOINT.PVT"));
}

TEST(ConversionRun, StripPolicyWritesItsContinuationLine) {
  TestPlatform tp;
  Settings settings = emptyTable();
  settings.phonePolicy = "S";
  settings.systemNameSource = "S";
  writeConfiguration(tp, settings);
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_EQ(readFile(tp.posixPath("KORVANE.LOG")),
            kHeader + "# 14:05:09  using sitename, including differing phone#,\r\n"
                      "            stripping other points, no flags\r\n"
                      "- 14:05:09  have fun....\r\n");
}

TEST(ConversionRun, WithoutAConfigurationFileStopsAtOnceAndTouchesNothing) {
  TestPlatform tp;
  ASSERT_EQ(runProgram("/C", tp.platform), 3);
  EXPECT_EQ(tp.display.lines.back(), "KORVANE-Configurationfile not found, please run KORVANE /SETUP");
  EXPECT_EQ(readFile(tp.posixPath("KORVANE.LOG")), "");
  EXPECT_FALSE(exists(tp, "fdfreeze.all"));
}

TEST(ConversionRun, FallsBackToSetupKr) {
  TestPlatform tp;
  tp.environment.values["TASK"] = "4";
  writeConfiguration(tp, emptyTable(), "setup.kr");
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_NE(readFile(tp.posixPath("KORVANE.LOG")).find("have fun"), std::string::npos);
}

TEST(ConversionRun, ConfiguredLogInAMissingDirectoryFallsBackToKorvaneLog) {
  TestPlatform tp;
  Settings settings = emptyTable();
  settings.logFile = "C:\\MISSING\\RUN.LOG";
  writeConfiguration(tp, settings);
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_NE(readFile(tp.posixPath("KORVANE.LOG")).find("have fun"), std::string::npos);
  EXPECT_FALSE(exists(tp, "MISSING"));
}

TEST(ConversionRun, ConfiguredLogAndNodelistDirectoryAreUsed) {
  TestPlatform tp;
  Settings settings = emptyTable();
  settings.logFile = "RUN.LOG";
  settings.nodelistPath = "C:\\NODES";
  fs::create_directories(tp.posixPath("NODES"));
  writeConfiguration(tp, settings);
  writeFile(tp.posixPath("NODES/FDPOINT.PVT"), "old");
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  // The log is re-opened before the nodelist directory becomes current.
  EXPECT_NE(readFile(tp.posixPath("RUN.LOG")).find("have fun"), std::string::npos);
  EXPECT_FALSE(exists(tp, "NODES/FDPOINT.PVT"));
}

TEST(ConversionRun, LockedPrivateNodelistIsRetriedOnceThenLogged) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  writeFile(tp.posixPath("FDPOINT.PVT"), "held");
  auto holder = tp.files.open("FDPOINT.PVT", OpenMode::Binary, Share::DenyReadWrite, Access::ReadWrite);
  ASSERT_EQ(runProgram("/C", tp.platform), 70);
  const std::string log = readFile(tp.posixPath("KORVANE.LOG"));
  EXPECT_NE(log.find("? 14:05:09  record locked (FDPOINT.PVT) errortag  9\r\n"), std::string::npos) << log;
  EXPECT_EQ(readFile(tp.posixPath("FDPOINT.PVT")), "held");
  EXPECT_EQ(tp.console.beepCount(), 1);
  EXPECT_FALSE(exists(tp, "fdfreeze.all"));
}

// The node set up for a failing stage: a mailer with this semaphore
// directory, a configuration with this nodelist directory or private nodelist,
// a mailer directory without its file.
std::function<void(TestPlatform&)> withMailer(const std::string& semaphore) {
  return [semaphore](TestPlatform& tp) {
    tp.environment.values["FD"] = "C:\\FD";
    writeFile(tp.posixPath("FD/setup.fd"), mailerFile("\\NODES", "Hans", semaphore));
    writeConfiguration(tp, emptyTable(), "NODES/setup0.kr");
  };
}

std::function<void(TestPlatform&)> withNodelistPath(const std::string& path) {
  return [path](TestPlatform& tp) {
    Settings settings = emptyTable();
    settings.nodelistPath = path;
    writeConfiguration(tp, settings);
  };
}

std::function<void(TestPlatform&)> withPrivateNodelist(const std::string& name) {
  return [name](TestPlatform& tp) {
    Settings settings = emptyTable();
    settings.privateNodelistFile = name;
    writeConfiguration(tp, settings);
  };
}

void withoutTheMailerFile(TestPlatform& tp) {
  fs::create_directories(tp.posixPath("FD"));
  tp.environment.values["FD"] = "C:\\FD";
}

// Each stage of the run logs its failure with its own errortag and names
// what it was working on.
TEST(ConversionRun, FailuresAreLoggedWithTheStageTheyHappenIn) {
  struct Case {
    const char* what;
    std::function<void(TestPlatform&)> setUp;
    std::string errorLine;
    int exitCode;  // the error's number
  };
  const std::vector<Case> cases = {
      {"mailer drive", [](TestPlatform& tp) { tp.environment.values["FD"] = "x:\\fd"; },
       "? 14:05:09  device not available: X:\\FD errortag  4", 68},
      {"mailer directory", [](TestPlatform& tp) { tp.environment.values["FD"] = "C:\\NOFD"; },
       "? 14:05:09  path not found (C:\\NOFD) errortag  5", 76},
      {"mailer file", withoutTheMailerFile, "? 14:05:09  C:\\FD\\setup.fd does not exist errortag  5", 53},
      // The semaphore directory is first locked, then the freeze files are made there.
      {"freeze", withMailer("Q:\\SEM"), "? 14:05:09  device not available: Q:\\SEM errortag  2", 68},
      {"configuration record cut off",
       [](TestPlatform& tp) { writeFile(tp.posixPath("setup0.kr"), buildConfigRecord(emptyTable()).substr(0, 404)); },
       "? 14:05:09  input past end of file  (setup0.kr) errortag  2", 62},
      {"nodelist drive", withNodelistPath("Q:\\NL"), "? 14:05:09  device not available: Q:\\NL errortag  8", 68},
      {"nodelist directory", withNodelistPath("C:\\NONE"), "? 14:05:09  path not found (C:\\NONE) errortag  9", 76},
      {"private nodelist", withPrivateNodelist("NL\\FDPT.PVT"), "? 14:05:09  path not found (NL\\FDPT.PVT) errortag  9",
       76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform tp;
    c.setUp(tp);
    ASSERT_EQ(runProgram("/C", tp.platform), c.exitCode);
    const std::string log = readFile(tp.posixPath("KORVANE.LOG"));
    EXPECT_TRUE(log.ends_with(c.errorLine + "\r\n" + kClosing)) << log;
    EXPECT_EQ(tp.console.beepCount(), 1);
  }
}

// Read where the DOS names mean nothing (cron's mail), a name that was not
// found comes with the host path it was looked for at, or with the drive map
// that holds no drive of its letter; the log keeps its line as it is.
TEST(ConversionRun, WithoutATerminalAMissingNameSaysWhereOnTheHost) {
  struct Case {
    const char* what;
    std::function<void(TestPlatform&)> setUp;
    std::string errorLine;  // "@" stands for the drive's host directory
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"nodelist directory", withNodelistPath("C:\\NODELIST"),
       "path not found (C:\\NODELIST) errortag  9 [C:\\NODELIST is @/NODELIST]", 76},
      {"file in an existing directory", withoutTheMailerFile,
       "C:\\FD\\setup.fd does not exist errortag  5 [C:\\FD\\setup.fd is @/FD/setup.fd]", 53},
      {"relative name", withPrivateNodelist("NL\\FDPT.PVT"),
       "path not found (NL\\FDPT.PVT) errortag  9 [NL\\FDPT.PVT is @/NL/FDPT.PVT]", 76},
      {"drive not mapped", withNodelistPath("Q:\\NL"),
       "device not available: Q:\\NL errortag  8 [drive Q: is not in KORVANE_DRIVES (C=@)]", 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform tp;
    tp.display.whole = false;
    c.setUp(tp);
    ASSERT_EQ(runProgram("/C", tp.platform), c.exitCode);
    EXPECT_EQ(tp.display.errorLines,
              std::vector<std::string>{testing::withHostDirectory(c.errorLine, tp.root.path())});
    const std::string log = readFile(tp.posixPath("KORVANE.LOG"));
    EXPECT_EQ(log.find(" ["), std::string::npos) << log;
  }
}

// The record loaded is the file that was checked: another record put in its
// place between the check and the load (while the run takes its lock) steers
// nothing, here the name of the private nodelist written.
TEST(ConversionRun, TheRecordLoadedIsTheFileChecked) {
  testing::NodeRun r(testing::oneRowSettings("POINTS4D", "4"));
  r.write("POINTS4D.001", "Boss,2:345/6\r\n");
  Settings planted = testing::oneRowSettings("POINTS4D", "4");
  planted.privateNodelistFile = "PLANTED.PVT";
  testing::SwappingFileSystem files(r.tp.files, testing::SwapMoment::RunLock, [&] {
    testing::replaceFile(r.tp.posixPath("setup0.kr"), buildConfigRecord(planted));
  });
  ASSERT_EQ(r.run(files), 0);
  EXPECT_TRUE(files.swapped());
  EXPECT_TRUE(r.exists("FDPOINT.PVT"));
  EXPECT_FALSE(r.exists("PLANTED.PVT"));
}

TEST(ConversionRun, ALockedConfigurationFileIsLoggedWithStageTwo) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  auto holder = tp.files.open("setup0.kr", OpenMode::Binary, Share::DenyReadWrite, Access::ReadWrite);
  ASSERT_EQ(runProgram("/C", tp.platform), 70);
  EXPECT_EQ(readFile(tp.posixPath("KORVANE.LOG")), "? 14:05:09  record locked (setup0.kr) errortag  2\r\n" + kClosing);
  EXPECT_FALSE(exists(tp, "fdfreeze.all"));
}

// The mailer names the nodelist directory and the sysop: the configuration
// is found there under the task's name, its own directory and sysop are
// ignored, and the configured log is opened there.
TEST(ConversionRun, UsesTheMailersNodelistDirectoryAndSysop) {
  TestPlatform tp;
  tp.environment.values["FD"] = "c:\\fd\\";
  tp.environment.values["TASK"] = " 7";
  writeFile(tp.posixPath("FD/setup.fd"), mailerFile("nodes\\", "Hans Muster", "sem"));
  Settings settings = emptyTable();
  settings.sysopName = "Stored Name";
  settings.nodelistPath = "C:\\ELSEWHERE";
  settings.logFile = "RUN.LOG";
  writeConfiguration(tp, settings, "FD/NODES/setup7.kr");
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  const std::string workingFor = " working for Hans Muster ";
  EXPECT_EQ(tp.console.rowText(16).substr(27, workingFor.size()), workingFor);
  EXPECT_NE(readFile(tp.posixPath("FD/NODES/RUN.LOG")).find(kHeader), std::string::npos);
  EXPECT_TRUE(fs::is_directory(tp.posixPath("FD/SEM")));
  EXPECT_TRUE(fs::is_empty(tp.posixPath("FD/SEM")));  // released, and the lock leaves no file
  EXPECT_FALSE(exists(tp, "ELSEWHERE"));
}

// An error in the shutdown is the exit code: here the start directory has
// vanished while the run waited for a mailer task. The semaphores were
// released before the failing step.
TEST(ConversionRun, AStartDirectoryRemovedDuringTheRunGivesExitCode76) {
  TestPlatform tp;
  fs::create_directories(tp.posixPath("START"));
  PosixFileSystem files({{'C', tp.root.path().string()}}, tp.posixPath("START").string());
  Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment};
  tp.environment.values["FD"] = "C:\\FD";
  writeFile(tp.posixPath("FD/setup.fd"), mailerFile("\\NODES", "Hans", "\\SEM"));
  writeConfiguration(tp, emptyTable(), "NODES/setup0.kr");
  writeFile(tp.posixPath("SEM/fdalive.3"), "");
  tp.clock.onSleep = [&](std::int64_t) {
    fs::remove_all(tp.posixPath("START"));
    writeFile(tp.posixPath("SEM/fdfrozen.3"), "");
  };
  EXPECT_EQ(runProgram("/C", platform), 76);
  EXPECT_NE(readFile(tp.posixPath("NODES/KORVANE.LOG")).find(kClosing), std::string::npos);
  EXPECT_FALSE(exists(tp, "SEM/fdfreeze.all"));
  EXPECT_FALSE(exists(tp, "SEM/imsleep.now"));
}

// FD given as a POSIX path that no drive maps: the run ends at once, naming
// the path, and its shutdown releases in the start directory; a freeze file
// in the drive's root is none of its business.
TEST(ConversionRun, AnUnmappedMailerPathStillReleasesInTheStartDirectory) {
  TestPlatform tp;
  fs::create_directories(tp.posixPath("START"));
  PosixFileSystem files({{'C', tp.root.path().string()}}, tp.posixPath("START").string());
  Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
  const std::string unmapped = (tp.root.path().parent_path() / "not-a-drive" / "fd").string();
  tp.environment.values["FD"] = unmapped;
  writeFile(tp.posixPath("fdfreeze.all"), "");
  writeFile(tp.posixPath("START/fdfreeze.all"), "");
  EXPECT_EQ(runProgram("/H", platform), 76);
  EXPECT_TRUE(exists(tp, "fdfreeze.all"));
  EXPECT_FALSE(exists(tp, "START/fdfreeze.all"));
  const std::string log = readFile(tp.posixPath("START/KORVANE.LOG"));
  EXPECT_NE(log.find("? 14:05:09  path not found (" + unmapped + ") errortag  1\r\n"), std::string::npos) << log;
}

// The mailer's nodelist directory is a drive's root: "C:\" loses its
// backslash to "C:", which still means the root, not the drive's current
// directory (the mailer's).
TEST(ConversionRun, ANodelistDirectoryAtADrivesRootIsThatRoot) {
  TestPlatform tp;
  tp.environment.values["FD"] = "C:\\FD";
  writeFile(tp.posixPath("FD/setup.fd"), mailerFile("C:\\", "Hans", "C:\\FD"));
  Settings settings = emptyTable();
  settings.pointlistTable[0] = {"POINTS24", "NODELIST", "2", "3"};
  settings.systemNameSource = "S";
  settings.includeFlags = "Y";
  writeConfiguration(tp, settings);
  writeFile(tp.posixPath("POINTS24.066"), testing::kSampleList);
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_EQ(readFile(tp.posixPath("FDPOINT.PVT")), testing::kSampleOutput);
  EXPECT_FALSE(exists(tp, "FD/FDPOINT.PVT"));
}

// A nodelist directory stored relative ("NL", as the setup accepts it) is
// entered once from the start; every lookup goes back to the same directory
// rather than to NL inside NL.
TEST(ConversionRun, ARelativeNodelistDirectoryIsTheSameAtEveryLookup) {
  TestPlatform tp;
  Settings settings = emptyTable();
  settings.nodelistPath = "NL";
  settings.nodelistLookup = "Y";
  settings.pointlistTable[0] = {"POINTS24", "NODELIST", "2", "3"};
  writeConfiguration(tp, settings);
  writeFile(tp.posixPath("NL/NODELIST.059"), testing::crlf({"Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM",
                                                       "Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM",
                                                       ",7,Seven,Town,Op,49-246-7,9600,"}));
  writeFile(tp.posixPath("NL/POINTS24.066"),
            testing::crlf({"Host,1,Seven,T,S,49-246-7,300,", ",1,P,T,P,1-1,300,"}));
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_EQ(readFile(tp.posixPath("NL/FDPOINT.PVT")), testing::crlf({"Boss,2:246/7", ",1,P,T,P,1-1,300,"}));
}

TEST(ConversionRun, ShellModeNeitherCreatesNorDeletesSemaphores) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  writeFile(tp.posixPath("fdfreeze.all"), "");
  ASSERT_EQ(runProgram("/shell", tp.platform), 0);
  EXPECT_TRUE(exists(tp, "fdfreeze.all"));
  EXPECT_FALSE(exists(tp, "imsleep.now"));
}

TEST(ConversionRun, EachModeLeavesTheConfiguredPrivateNodelistAlone) {
  TestPlatform tp;
  writeConfiguration(tp, emptyTable());
  writeFile(tp.posixPath("FDPOINT.PVT"), "kept");
  ASSERT_EQ(runProgram("/C /EACH", tp.platform), 0);
  EXPECT_EQ(readFile(tp.posixPath("FDPOINT.PVT")), "kept");
}

}  // namespace
}  // namespace korvane
