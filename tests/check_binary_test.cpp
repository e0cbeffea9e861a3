// The built program's check run as another user, in a directory that user
// cannot write, without a terminal or stdin, under a mailer's environment:
// it reports and touches nothing. And a mistyped long option starts nothing.

#include <sys/stat.h>

#include <gtest/gtest.h>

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

// A node directory of root's that others may read but not write.
struct ReadOnlyNode {
  ReadOnlyNode() {
    writeFile(node.path() / "setup0.kr", buildConfigRecord(testing::oneRowSettings()));
    writeFile(node.path() / "POINTS24.345", crlf({"Host,1,1/1,T,S,9,300,", ",1,P,T,N,8,300", ",2,Q,T,N,7,300,"}));
    writeFile(node.path() / "mailer.txt", "Netmail /tmp\nNodelist /tmp\nAddress 2:5020/1\n");
    fs::permissions(node.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  }
  TempDirectory node;
};

TEST(CheckBinary, AnyUserChecksInADirectoryItCannotWriteAndNothingChanges) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  ReadOnlyNode node;
  const auto before = testing::directorySnapshot(node.node.path());
  // The drive map leaves the directory on no drive: a run would refuse to start there.
  const auto result = runProcess({"/usr/bin/env", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                  KORVANE_BINARY, "--check"},
                                 node.node.path().string(),
                                 {{"FD", "C:\\FD"}, {"IM", "C:\\IM"}, {"KORVANE_MAILER", "mailer.txt"},
                                  {"KORVANE_DRIVES", "C=/nonexistent"}, {"TERM", "xterm"}});
  EXPECT_EQ(result.exitCode, 1) << result.errors;
  EXPECT_EQ(result.output, "POINTS24.345:2: wrong pointentry (missing komma), stripped\n"
                           "POINTS24.345: 3D list, 1 boss, 2 points, 1 fault\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(testing::directorySnapshot(node.node.path()), before);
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
