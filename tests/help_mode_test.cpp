// Help mode run in-process: the screen, the log file, the exit code.

#include <csignal>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/startup.h"
#include "support/help_text.h"
#include "support/mailer_file.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::TestPlatform;

std::string row(const Console& console, int number) {
  std::string text = console.rowText(number);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(HelpMode, ShowsTheHelpScreenAndEndsWithExitCodeZero) {
  TestPlatform tp;
  tp.environment.values["TASK"] = "3";
  ASSERT_EQ(runProgram("", tp.platform), 0);

  const Console& c = tp.console;
  EXPECT_EQ(row(c, 1), "");
  EXPECT_EQ(row(c, 2).substr(0, testing::kProgramTitle.size()), testing::kProgramTitle);
  EXPECT_NE(row(c, 2).find("Fri 07 Mar 1997, 14:05:09"), std::string::npos);
  const std::vector<std::string> expected = testing::helpRowsWithoutMailer("3");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(row(c, static_cast<int>(3 + i)), expected[i]) << "row " << 3 + i;
  }
  EXPECT_EQ(c.rowText(24).substr(59, 20), "ready, have fun ....");
  EXPECT_EQ(c.cursorRow(), 25);
  EXPECT_TRUE(c.cursorVisible());
  EXPECT_EQ(c.beepCount(), 1);
  EXPECT_EQ(c.cell(3, 1).colour, 3);
  // The log is created in the start directory even though help writes nothing.
  ASSERT_TRUE(std::filesystem::exists(tp.posixPath("KORVANE.LOG")));
  EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")), "");
  ASSERT_FALSE(tp.display.lines.empty());
  EXPECT_EQ(tp.display.lines.back(), "ready, have fun ....");
}

TEST(HelpMode, IsSelectedByAnyHelpSwitchEvenWithSetup) {
  for (const char* arguments : {"", "/h", "-H", "/help", "/SETUP /h", "x-hx"}) {
    TestPlatform tp;
    EXPECT_EQ(runProgram(arguments, tp.platform), 0) << arguments;
    EXPECT_EQ(row(tp.console, 3), "KORVANE's   parameters  results") << arguments;
  }
}

TEST(HelpMode, NamesTheMailerEnvironmentWithFrontDoorValues) {
  TestPlatform tp;
  // A mailer configuration of NUL bytes: empty paths, no sysop, zone 0.
  testing::writeFile(tp.posixPath("fd/setup.fd"), std::string(12000, '\0'));
  tp.environment.values["FD"] = "c:\\fd\\";
  tp.environment.values["IM"] = "C:\\IM";
  ASSERT_EQ(runProgram("/h", tp.platform), 0);
  EXPECT_EQ(row(tp.console, 15), "Environment:");
  EXPECT_EQ(row(tp.console, 16), "FrontDoor: System: C:\\FD, Task No.:0, Setupfile : C:\\FD\\setup.fd");
  EXPECT_EQ(row(tp.console, 17), "InterMail: System: C:\\FD, Task No.:0, Setupfile : C:\\FD\\setup.fd");
  // An empty nodelist field resolves to the mailer's home, here the root of C:.
  EXPECT_EQ(row(tp.console, 18), "KORVANE  : Task No.:0, Setupfile : C:\\setup0.kr");
}

TEST(HelpMode, ShowsTheTaskNumberAsTheNumberTaskBeginsWith) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "0"}, {"12abc", "12"}, {" 7", "7"}, {"abc", "0"}, {"", "0"}};
  for (const auto& [task, shown] : cases) {
    TestPlatform tp;
    if (task) tp.environment.values["TASK"] = *task;
    ASSERT_EQ(runProgram("/h", tp.platform), 0);
    EXPECT_EQ(row(tp.console, 15), testing::helpRowsWithoutMailer(shown)[12]) << task.value_or("unset");
  }
}

// FD given as a POSIX directory is used in its DOS form; the mailer's nodelist
// directory is created and holds the configuration file.
TEST(HelpMode, FindsTheConfigurationInTheMailersNodelistDirectory) {
  TestPlatform tp;
  testing::writeFile(tp.posixPath("fd/setup.fd"), testing::MailerFileBuilder().home("C:\\FD").nodelist("nodes").bytes());
  tp.environment.values["FD"] = tp.posixPath("fd").string();
  tp.environment.values["TASK"] = "5";
  ASSERT_EQ(runProgram("/h", tp.platform), 0);
  EXPECT_EQ(row(tp.console, 16), "FrontDoor: System: C:\\FD, Task No.:5, Setupfile : C:\\FD\\setup.fd");
  EXPECT_EQ(row(tp.console, 17), "KORVANE  : Task No.:5, Setupfile : C:\\FD\\NODES\\setup5.kr");
  EXPECT_TRUE(std::filesystem::is_directory(tp.posixPath("fd/NODES")));
}

// A mailer file is named with every value it gave; the configuration file is
// in its nodelist directory.
TEST(HelpMode, NamesTheMailerFileAndItsValues) {
  TestPlatform tp;
  testing::writeFile(tp.posixPath("korvane.mailer"),
                     "Netmail C:\\FIDO\\NETMAIL\n"
                     "Nodelist C:\\FIDO\\NODES\n"
                     "Address 2:5020/1\nAddress 2:5020/1.7\n"
                     "Sysop J\u00fcrgen\n"
                     "Rescan C:\\FLAGS\\toss.now\nRescan C:\\FLAGS\\scan.now\n");
  tp.environment.values["KORVANE_MAILER"] = "korvane.mailer";
  for (const char* directory : {"FIDO/NETMAIL", "FIDO/NODES", "FLAGS"}) {
    std::filesystem::create_directories(tp.posixPath(directory));
  }
  ASSERT_EQ(runProgram("/h", tp.platform), 0);
  // A node of a mailer file is shown its paths as the host has them.
  std::string c = tp.posixPath("").string();
  if (c.ends_with('/')) c.pop_back();
  const std::vector<std::string> expected = {
      "Environment:",
      "Mailer   : File: " + c + "/korvane.mailer, Task No.:0",
      "           Netmail  : " + c + "/FIDO/NETMAIL",
      "           Nodelist : " + c + "/FIDO/NODES",
      "           Address  : 2:5020/1, 2:5020/1.7",
      "           Sysop    : J\x81rgen",
      "           Semaphore: " + c + "/FIDO/NODES",
      "           Rescan   : " + c + "/FLAGS/toss.now",
      "                      " + c + "/FLAGS/scan.now",
      "KORVANE  : Task No.:0, Setupfile : " + c + "/FIDO/NODES/setup0.kr",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // One line more than the screen below the help holds: the help's
    // empty first line scrolls off.
    EXPECT_EQ(row(tp.console, static_cast<int>(14 + i)), expected[i]) << "row " << 14 + i;
  }
}

TEST(HelpMode, AMissingMailerConfigurationEndsTheRunThroughTheGeneralHandler) {
  TestPlatform tp;
  std::filesystem::create_directories(tp.posixPath("fd"));
  tp.environment.values["FD"] = "c:\\fd\\";
  EXPECT_EQ(runProgram("/h", tp.platform), 53);
  const std::string log = testing::readFile(tp.posixPath("KORVANE.LOG"));
  EXPECT_NE(log.find("  C:\\FD\\setup.fd does not exist errortag  5\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  have fun....\r\n"), std::string::npos) << log;
}

TEST(HelpMode, DeletesFreezeSemaphoresLeftByAnInterruptedRun) {
  TestPlatform tp;
  testing::writeFile(tp.posixPath("fdfreeze.all"), "");
  testing::writeFile(tp.posixPath("imsleep.now"), "");
  testing::writeFile(tp.posixPath("fdalive.1"), "");
  EXPECT_EQ(runProgram("/h", tp.platform), 0);
  EXPECT_FALSE(std::filesystem::exists(tp.posixPath("fdfreeze.all")));
  EXPECT_FALSE(std::filesystem::exists(tp.posixPath("imsleep.now")));
  EXPECT_TRUE(std::filesystem::exists(tp.posixPath("fdalive.1")));
}

// A key is asked for only where a person sees the screen: with stdout in a
// pipe the help ends without one.
TEST(HelpMode, WaitsForAKeyOnlyWhenSomeoneWatches) {
  for (const bool watched : {true, false}) {
    TestPlatform tp;
    tp.display.whole = watched;
    tp.keyboard.keys = {"x"};
    ASSERT_EQ(runProgram("/h", tp.platform), 0) << watched;
    EXPECT_EQ(tp.keyboard.keys.empty(), watched);
  }
}

TEST(HelpMode, ASignalDuringTheWaitGivesItsExitCodeAndALine) {
  TestPlatform tp;
  tp.stop.number = SIGTERM;
  EXPECT_EQ(runProgram("/h", tp.platform), 143);
  EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{"stopped by SIGTERM"});
  EXPECT_TRUE(tp.display.finished);
}

}  // namespace
}  // namespace korvane
