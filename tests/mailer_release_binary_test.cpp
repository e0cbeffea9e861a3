// The built program's release of the mailer against what others do to its
// freeze semaphores: another user's sharing claim on each, and a disk error
// at each step of the release. A semaphore that stays is said on stderr and
// in the log, and the exit code tells; a release that succeeds says nothing.

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/share_lock.h"
#include "support/binary_node.h"
#include "support/child_programs.h"
#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::kFreezeFiles;
using testing::readFile;
namespace fs = std::filesystem;

const std::string kList = testing::crlf({"Host,20001,123/45,Sample_Town,Jane_Boss,49-30-1234567,9600,CM,XA",
                                         ",1,Point_1,Town,Op,49-30-1,9600,XA"});

struct Node : testing::BinaryNode {
  Node() : BinaryNode(testing::sampleNodeSettings("Y"), kList, testing::kOld) {}
  // The conversion, behind the given command (strace ...).
  testing::ProcessResult run(const std::vector<std::string>& prefix = {}) const {
    std::vector<std::string> arguments = prefix;
    arguments.push_back(KORVANE_BINARY);
    arguments.push_back("/C");
    return testing::runProcess(arguments, path(), runEnvironment(!prefix.empty()));
  }
  std::vector<std::string> left() const {
    std::vector<std::string> names;
    for (const std::string& name : kFreezeFiles) {
      if (fs::exists(fs::symlink_status(file(name)))) names.push_back(name);
    }
    return names;
  }
};

// Run by the test binary as another user: takes the program's own sharing
// claim, as a reader, on each freeze semaphore of the current directory and
// holds it until killed.
int holdFreezeFiles() {
  for (const std::string& name : kFreezeFiles) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    try {
      claimSharing(fd, Sharing{true, false, Share::DenyNone}, name);
    } catch (const RunError&) {
      return 2;
    }
  }
  for (;;) ::pause();
}
const bool holdFreezeFilesRegistered = testing::registerChild("hold-freeze-files", &holdFreezeFiles);

// Whether another open holds every freeze semaphore of the node.
bool allHeld(const Node& node) {
  for (const std::string& name : kFreezeFiles) {
    const int fd = ::open(node.file(name).c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && openElsewhere(fd, name);
    if (fd >= 0) ::close(fd);
    if (!held) return false;
  }
  return true;
}

// A user who may only read the semaphore directory holds each freeze
// semaphore open under the program's own sharing rule: the release deletes
// them all the same.
TEST(MailerReleaseBinary, AnotherUsersClaimOnTheFreezeFilesKeepsNoneOfThem) {
  KORVANE_REQUIRE_ROOT();
  KORVANE_REQUIRE_TOOL(testing::kSetpriv);
  Node node;
  fs::permissions(node.path(), fs::perms(0755));
  for (const std::string& name : kFreezeFiles) testing::writeFile(node.file(name), "");
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  testing::RunningProcess holder({"/usr/bin/env", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", self,
                                  "--child", "hold-freeze-files"},
                                 node.path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
  // Until the holder has taken its claims.
  for (int attempt = 0; attempt < 1000 && !allHeld(node); ++attempt) ::usleep(10'000);
  ASSERT_TRUE(allHeld(node));

  const testing::ProcessResult result = node.run();
  holder.signal(SIGKILL);
  holder.finish();

  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(node.left(), std::vector<std::string>{});
  EXPECT_EQ(readFile(node.file("KORVANE.LOG")).find("mailer still frozen"), std::string::npos);
}

// EIO injected by strace on a step of the release: where the existence test
// of a semaphore fails, the unlink is tried all the same; where an unlink
// fails, the others are still deleted, and those left are named on stderr and
// in the log, with the error's number as exit code.
TEST(MailerReleaseBinary, ADiskErrorAtTheReleaseIsSaid) {
  KORVANE_REQUIRE_TOOL(testing::kStrace);
  struct Case {
    const char* injected;              // strace's inject= expression
    std::vector<std::string> failing;  // the names it fails on
    std::string said;                  // the names the line gives; empty: none
  };
  const Case cases[] = {
      // The first test of imsleep.now is the freeze's, before it creates it.
      {"newfstatat:error=EIO:when=2+", {"imsleep.now"}, ""},
      {"unlinkat:error=EIO", {"imsleep.now"}, "C:\\imsleep.now"},
      {"unlinkat:error=EIO", {"fdfreeze.all", "fmfreeze.all"}, "C:\\fdfreeze.all, C:\\fmfreeze.all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.injected) + " " + c.failing.front());
    Node node;
    testing::TempDirectory traced;
    const fs::path trace = traced.path() / "trace";
    std::vector<std::string> strace = {testing::kStrace.program, "-f", "-o", trace.string(), "-e",
                                       std::string("inject=") + c.injected};
    // Relative names, as the program passes them to the call: strace matches
    // them as given.
    for (const std::string& name : c.failing) strace.insert(strace.end(), {"-P", name});
    const testing::ProcessResult result = node.run(strace);
    const std::string calls = readFile(trace);
    for (const std::string& name : c.failing) {
      EXPECT_TRUE(std::regex_search(calls, std::regex("\"" + name + "\".*\\(INJECTED\\)"))) << calls;
    }
    const std::string log = readFile(node.file("KORVANE.LOG"));
    if (c.said.empty()) {
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      EXPECT_EQ(result.errors, "");
      EXPECT_EQ(node.left(), std::vector<std::string>{});
      EXPECT_TRUE(log.ends_with("  have fun....\r\n")) << log;
    } else {
      EXPECT_EQ(result.exitCode, 57);
      EXPECT_EQ(result.errors, "korvane: mailer still frozen: " + c.said + "\n");
      EXPECT_EQ(node.left(), c.failing);
      EXPECT_TRUE(log.ends_with("  mailer still frozen: " + c.said + "\r\n")) << log;
    }
    // The conversion completed before the release: its private nodelist is in place.
    EXPECT_NE(readFile(node.file("FDPOINT.PVT")), testing::kOld);
  }
}

}  // namespace
}  // namespace korvane
