// The built program's check run as another user, in a directory that user
// cannot write, without a terminal or stdin, under a mailer's environment:
// it finds the record as the run would, reports and touches nothing. And a
// mistyped long option starts nothing.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "support/conversion_fixture.h"
#include "support/directory_snapshot.h"
#include "support/node_run.h"
#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::runProcess;
using testing::TempDirectory;
using testing::writeFile;

namespace fs = std::filesystem;

// A node directory of root's that others may read but not write, described
// by a mailer file.
struct ReadOnlyNode {
  ReadOnlyNode() {
    writeFile(node.path() / "setup0.kr", buildConfigRecord(testing::oneRowSettings()));
    writeFile(node.path() / "POINTS24.345", crlf({"Host,1,1/1,T,S,9,300,", ",1,P,T,N,8,300", ",2,Q,T,N,7,300,"}));
    writeFile(node.path() / "mailer.txt", "Netmail " + node.path().string() + "\nNodelist " + node.path().string() +
                                              "\nAddress 2:5020/1\n");
    fs::permissions(node.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  }
  TempDirectory node;
};

// As cron starts a node of a mailer file: in a directory no drive holds. The
// check finds the record where the run would, and touches nothing.
TEST(CheckBinary, AnyUserChecksInADirectoryItCannotWriteAndNothingChanges) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  ReadOnlyNode node;
  const auto before = testing::directorySnapshot(node.node.path());
  const auto result = runProcess({"/usr/bin/env", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                  KORVANE_BINARY, "--check"},
                                 "/",
                                 {{"KORVANE_MAILER", (node.node.path() / "mailer.txt").string()},
                                  {"KORVANE_DRIVES", "C=" + node.node.path().string()}, {"TERM", "xterm"}});
  EXPECT_EQ(result.exitCode, 1) << result.errors;
  EXPECT_EQ(result.output, "POINTS24.345:2: wrong pointentry (missing komma), stripped\n"
                           "POINTS24.345: 3D list, 1 boss, 2 points, 1 fault\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(testing::directorySnapshot(node.node.path()), before);
}

// The record's rows are looked for on the run's drives: without
// KORVANE_DRIVES C: is the root; a start directory on no drive stops the
// check as it stops the run. Files named are read wherever they are.
TEST(CheckBinary, TheRecordsRowsAreFoundOnTheRunsDrives) {
  TempDirectory node;
  Settings settings = testing::oneRowSettings();
  settings.nodelistPath = "C:\\NODES";
  writeFile(node.path() / "setup0.kr", buildConfigRecord(settings));
  writeFile(node.path() / "NODES" / "POINTS24.345", crlf({"Host,1,1/1,T,S,9,300,", ",1,Point_System,Town,Name,8,300,"}));
  const std::string directory = node.path().string();
  const auto check = [&](std::vector<std::string> arguments, std::map<std::string, std::string> environment) {
    arguments.insert(arguments.begin(), {KORVANE_BINARY, "--check"});
    environment.emplace("LANG", "C.UTF-8");
    return runProcess(arguments, directory, environment);
  };
  const auto onDrive = check({}, {{"KORVANE_DRIVES", "C=" + directory}});
  EXPECT_EQ(onDrive.exitCode, 0) << onDrive.errors;
  EXPECT_EQ(onDrive.output, "POINTS24.345: 3D list, 1 boss, 1 point, 0 faults\n");

  const auto root = check({}, {{"KORVANE_DRIVES", ""}});
  EXPECT_EQ(root.exitCode, 2);
  EXPECT_EQ(root.errors, "korvane: the record's nodelist directory: path not found (C:\\NODES) [C:\\NODES is /NODES]\n");

  const auto noDrive = check({}, {{"KORVANE_DRIVES", "C=/nonexistent"}});
  EXPECT_EQ(noDrive.exitCode, 2);
  EXPECT_TRUE(noDrive.errors.starts_with("korvane: the current directory " + directory + " lies on no drive"))
      << noDrive.errors;
  const auto named = check({"NODES/POINTS24.345"}, {{"KORVANE_DRIVES", "C=/nonexistent"}});
  EXPECT_EQ(named.exitCode, 0) << named.errors;
  EXPECT_EQ(named.output, "NODES/POINTS24.345: 3D list, 1 boss, 1 point, 0 faults\n");
}

TEST(CheckBinary, AMistypedLongOptionStartsNoConversion) {
  ReadOnlyNode node;
  for (const char* mistyped : {"--shell", "--chek", "--", "--nodelist"}) {
    const auto result = runProcess({KORVANE_BINARY, "/C", mistyped}, node.node.path().string(),
                                   {{"KORVANE_DRIVES", "C=" + node.node.path().string()}});
    EXPECT_EQ(result.exitCode, 2) << mistyped;
    EXPECT_TRUE(result.errors.starts_with(std::string("korvane: not an option here: ") + mistyped + "\nusage: korvane "))
        << result.errors;
    EXPECT_EQ(result.output, "");
  }
  EXPECT_FALSE(fs::exists(node.node.path() / "KORVANE.LOG"));
  EXPECT_FALSE(fs::exists(node.node.path() / "FDPOINT.PVT"));
}

}  // namespace
}  // namespace korvane
