// The built program stopped by a signal, and two runs at once in one
// semaphore directory: real processes, as cron and a sysop's shell start them.

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "support/binary_node.h"
#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::BinaryNode;
using testing::crlf;
using testing::eventually;
using testing::kFreezeFiles;
using testing::kOld;
using testing::kSampleList;
using testing::readFile;
using testing::RunningProcess;
using testing::TempDirectory;
using testing::writeFile;

namespace fs = std::filesystem;

// The sample node with an old private nodelist, lookup as given.
Settings stoppedNodeSettings(const std::string& nodelistLookup) {
  Settings settings = testing::sampleNodeSettings("Y");
  settings.nodelistLookup = nodelistLookup;
  return settings;
}

struct Node : BinaryNode {
  explicit Node(const std::string& nodelistLookup = "N")
      : BinaryNode(stoppedNodeSettings(nodelistLookup), kSampleList, kOld) {}
  std::unique_ptr<RunningProcess> start() const {
    return std::make_unique<RunningProcess>(std::vector<std::string>{KORVANE_BINARY, "/C"}, path(), runEnvironment());
  }
  // The freeze semaphores are there: the run is past its lock and waits
  // for the mailer task that announced itself alive.
  bool freezing() const { return exists("imsleep.now") && exists("fmfreeze.all"); }
};

// A conversion that takes seconds: 150,000 hosts named instead of addressed,
// each looked up by a phone that is not in the reference nodelist and logged
// twice. A stop is seen before the next lookup, well under a millisecond later.
void writeLongConversion(const fs::path& directory) {
  std::string nodelist = crlf({"Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM", "Host,1,Net,Town,Op,49-1-0,9600,CM"});
  for (int n = 1; n <= 100; ++n) nodelist += "," + std::to_string(n) + ",Node,Town,Op,49-1-" + std::to_string(n) + ",9600,\r\n";
  writeFile(directory / "NODELIST.059", nodelist);
  std::string list;
  for (int host = 1; host <= 150000; ++host) {
    const std::string hostText = std::to_string(host);
    list += "Host," + hostText + ",Name_" + hostText + ",T,S,44-" + hostText + "-1,300,\r\n,1,P,T,S,1-1,300,\r\n";
  }
  writeFile(directory / "POINTS24.066", list);
}

bool lookingUp(const fs::path& log) { return readFile(log).find("comparing to actual nodelist") != std::string::npos; }

// A signal while the run waits for a mailer task: it ends the orderly way,
// the mailer released, the private nodelist untouched, the log saying so.
TEST(StoppedBinary, ASignalDuringTheFreezeWaitReleasesTheMailer) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node node;
    writeFile(node.file("fdalive.3"), "");
    auto run = node.start();
    ASSERT_TRUE(eventually([&] { return node.freezing(); }));
    run->signal(c.signal);
    const auto result = run->finish();
    EXPECT_EQ(result.exitCode, 128 + c.signal) << result.output;
    for (const std::string& name : kFreezeFiles) EXPECT_FALSE(node.exists(name)) << name;
    EXPECT_EQ(readFile(node.file("FDPOINT.PVT")), kOld);
    const std::string log = readFile(node.file("KORVANE.LOG"));
    EXPECT_TRUE(log.ends_with(std::string("  run stopped by ") + c.name + "\r\n")) << log;
    EXPECT_TRUE(result.output.ends_with("ready, have fun ....\n")) << result.output;
  }
}

// A signal in the middle of a long conversion (thousands of hosts looked up
// in a large reference nodelist): the new private nodelist is dropped.
TEST(StoppedBinary, ASignalDuringALongConversionLeavesTheOldPrivateNodelist) {
  Node node("Y");
  writeLongConversion(node.directory.path());
  auto run = node.start();
  ASSERT_TRUE(eventually([&] { return lookingUp(node.file("KORVANE.LOG")); }));
  run->signal(SIGTERM);
  const auto result = run->finish();
  EXPECT_EQ(result.exitCode, 143) << result.output;
  EXPECT_EQ(readFile(node.file("FDPOINT.PVT")), kOld);
  EXPECT_FALSE(node.exists("FDPOINT.$$$"));
  for (const std::string& name : kFreezeFiles) EXPECT_FALSE(node.exists(name)) << name;
  const std::string log = readFile(node.file("KORVANE.LOG"));
  const std::size_t unchanged = log.rfind("  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)\r\n");
  ASSERT_NE(unchanged, std::string::npos) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
  EXPECT_TRUE(log.ends_with("  run stopped by SIGTERM\r\n"));
  EXPECT_EQ(log.find("Error at", unchanged), std::string::npos);  // the last line before the closing one
}

// A node whose mailer (FD) keeps its semaphores in C:\\FD\\SEM and its nodelists
// in C:\\NODES, holding the long conversion; the environment of its runs.
std::map<std::string, std::string> writeMailerNode(const fs::path& root) {
  std::string mailer(10200, '\0');
  for (const auto& [offset, text] : {std::pair<std::size_t, std::string>{9406, "C:\\FD"}, {9903, "C:\\NODES"},
                                     {10069, "Hans"}, {9619, "C:\\FD\\SEM"}}) {
    mailer.replace(offset, text.size(), text);
  }
  writeFile(root / "FD/setup.fd", mailer);
  Settings settings = testing::sampleNodeSettings("N");
  settings.nodelistLookup = "Y";
  writeFile(root / "NODES/setup0.kr", buildConfigRecord(settings));
  writeLongConversion(root / "NODES");
  return {{"KORVANE_DRIVES", "C=" + root.string()}, {"FD", "C:\\FD"}};
}

bool freezeFilesIn(const fs::path& directory) {
  for (const std::string& name : kFreezeFiles) {
    if (!fs::exists(directory / name)) return false;
  }
  return true;
}

// A second run while the first converts, as the mailer's batch files start
// them: with FD set, so that each run starts with the log of its start
// directory and the first one then logs in the nodelist directory. The second
// conversion ends at once with exit code 10, a help run leaves the release
// out: the first run's freeze holds until the first run ends.
TEST(StoppedBinary, ASecondRunLeavesTheFirstRunsFreezeAlone) {
  TempDirectory root;
  const auto file = [&](const std::string& name) { return root.path() / name; };
  const auto environment = writeMailerNode(root.path());
  const auto freezeFilesThere = [&] { return freezeFilesIn(file("FD/SEM")); };
  RunningProcess first({KORVANE_BINARY, "/C"}, root.path().string(), environment);
  ASSERT_TRUE(eventually([&] { return lookingUp(file("NODES/KORVANE.LOG")); }));
  EXPECT_TRUE(freezeFilesThere());

  const auto second = testing::runProcess({KORVANE_BINARY, "/C"}, root.path().string(), environment);
  EXPECT_EQ(second.exitCode, 10) << second.output;
  EXPECT_NE(second.output.find("KORVANE is running already (semaphore directory C:\\FD\\SEM held), nothing done"),
            std::string::npos)
      << second.output;
  EXPECT_NE(readFile(file("KORVANE.LOG")).find("another run holds the semaphore directory C:\\FD\\SEM, nothing done"),
            std::string::npos);
  const auto help = testing::runProcess({KORVANE_BINARY}, root.path().string(), environment);
  EXPECT_EQ(help.exitCode, 0) << help.output;
  EXPECT_TRUE(freezeFilesThere());

  first.signal(SIGTERM);
  EXPECT_EQ(first.finish().exitCode, 143);
  for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(file("FD/SEM/" + name))) << name;
}

// A batch file that clears the semaphore directory while a run waits for the
// mailer takes no lock away: a second run still finds the first one there and
// ends at once, touching none of its freeze semaphores.
TEST(StoppedBinary, TheLockCannotBeDeletedAway) {
  TempDirectory root;
  const auto environment = writeMailerNode(root.path());
  const fs::path semaphores = root.path() / "FD/SEM";
  writeFile(semaphores / "fdalive.3", "");
  RunningProcess first({KORVANE_BINARY, "/C"}, root.path().string(), environment);
  ASSERT_TRUE(eventually([&] { return freezeFilesIn(semaphores); }));
  for (const auto& entry : fs::directory_iterator(semaphores)) {
    const std::string name = entry.path().filename().string();
    if (name != "fdalive.3" && std::find(kFreezeFiles.begin(), kFreezeFiles.end(), name) == kFreezeFiles.end()) {
      fs::remove(entry.path());
    }
  }
  const auto second = testing::runProcess({KORVANE_BINARY, "/C"}, (root.path() / "NODES").string(), environment, 10);
  EXPECT_EQ(second.exitCode, 10) << second.output;
  EXPECT_TRUE(freezeFilesIn(semaphores));
  first.signal(SIGTERM);
  EXPECT_EQ(first.finish().exitCode, 143);
  EXPECT_FALSE(fs::exists(semaphores / "imsleep.now"));
}

// Cron and the mailer's batch file start the conversion in the same directory:
// a second run there, while the first waits for the mailer and holds the log,
// is told that KORVANE is running already, not that the log is held.
TEST(StoppedBinary, ASecondRunFromTheSameDirectoryIsToldTheFirstIsRunning) {
  Node node;
  writeFile(node.file("fdalive.3"), "");
  auto first = node.start();
  ASSERT_TRUE(eventually([&] { return node.freezing(); }));
  const auto second = node.start()->finish();
  EXPECT_EQ(second.exitCode, 10) << second.output << second.errors;
  EXPECT_NE(second.output.find("KORVANE is running already"), std::string::npos) << second.output;
  EXPECT_TRUE(freezeFilesIn(node.directory.path()));
  first->signal(SIGTERM);
  EXPECT_EQ(first->finish().exitCode, 143);
  EXPECT_EQ(readFile(node.file("FDPOINT.PVT")), kOld);
}

}  // namespace
}  // namespace korvane
