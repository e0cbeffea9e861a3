// The built program under the limits and faults of a real system: a file size
// limit, a descriptor limit, a read error the disk reports. Each ends the run
// the orderly way, naming the file it concerns.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/binary_node.h"
#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::BinaryNode;
using testing::kFreezeFiles;
using testing::kOld;
using testing::readFile;

namespace fs = std::filesystem;

// A list that converts to about 20 KiB.
std::string twentyKiBList() {
  std::string list = "Host,20001,123/45,Sample_Town,Jane_Boss,49-30-1234567,9600,CM,XA\r\n";
  for (int point = 1; point <= 300; ++point) {
    list += "," + std::to_string(point) + ",Point_" + std::to_string(point) + ",Town,Op,49-30-" +
            std::to_string(point) + ",9600,XA\r\n";
  }
  return list;
}

// A node directory whose list converts to about 20 KiB, with an old private
// nodelist.
struct Node : BinaryNode {
  Node() : BinaryNode(testing::sampleNodeSettings("Y"), twentyKiBList(), kOld) {}
  // The conversion run through sh, which sets the limit first.
  testing::ProcessResult run(const std::vector<std::string>& prefix, const std::string& limit = "") const {
    std::vector<std::string> arguments = prefix;
    for (const std::string& argument : {std::string("/bin/sh"), std::string("-c"), limit + "exec \"$0\" /C",
                                        std::string(KORVANE_BINARY)}) {
      arguments.push_back(argument);
    }
    return testing::runProcess(arguments, path(), runEnvironment(!prefix.empty()));
  }
  // The run ended early: the old private nodelist kept, no temporary file,
  // the mailer released, the log ending with the given lines.
  void expectEndedEarly(const testing::ProcessResult& result, int exitCode, const std::vector<std::string>& lastLines) const {
    EXPECT_EQ(result.exitCode, exitCode) << result.output << result.errors;
    EXPECT_EQ(readFile(file("FDPOINT.PVT")), kOld);
    EXPECT_FALSE(fs::exists(file("FDPOINT.$$$")));
    for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(file(name))) << name;
    std::string log = readFile(file("KORVANE.LOG"));
    for (auto line = lastLines.rbegin(); line != lastLines.rend(); ++line) {
      const std::size_t end = log.rfind("\r\n", log.size() - 3);
      ASSERT_NE(end, std::string::npos) << log;
      EXPECT_EQ(log.substr(end + 2 + 10), *line + "\r\n") << log;  // after the mark and the time
      log.erase(end + 2);
    }
  }
};

// ulimit -f: the write past the limit fails (SIGXFSZ does not kill the run)
// and ends it as a full disk does.
TEST(LimitedBinary, AFileSizeLimitEndsTheRunAsAFullDisk) {
  Node node;
  node.expectEndedEarly(node.run({}, "ulimit -f 8; "), 61,
                        {"  disk full (FDPOINT.$$$)", "  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)",
                         "  have fun...."});
}

// ulimit -n: the opens of the list and the private nodelist find no
// descriptor left, nor does the pause of the mailer before their retry; the
// error names the file whose open failed. Tried under a range of limits, so
// that one of them stops just there however many descriptors the run holds.
TEST(LimitedBinary, ADescriptorLimitNamesTheFileThatCouldNotBeOpened) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' runtime needs descriptors of its own (it tests memory
  // through a pipe): without them it reports faults that are not there.
  GTEST_SKIP() << "a descriptor limit starves the sanitizers' runtime";
#endif
  int stoppedThere = 0;
  for (int limit = 4; limit <= 12; ++limit) {
    SCOPED_TRACE(limit);
    Node node;
    const auto result = node.run({}, "ulimit -n " + std::to_string(limit) + "; ");
    const std::string log = readFile(node.file("KORVANE.LOG"));
    const std::size_t error = log.find("  too many opened files  (");
    if (error == std::string::npos || log.find(") errortag  9", error) == std::string::npos) continue;
    ++stoppedThere;
    const std::string named = log.substr(error + 26, log.find(')', error) - error - 26);
    EXPECT_TRUE(named == "POINTS24.066" || named == "FDPOINT.$$$") << named;
    node.expectEndedEarly(result, 67, {"  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)",
                                       "  have fun...."});
  }
  EXPECT_GT(stoppedThere, 0);
}

// Too few descriptors to start (4: stdin, stdout, stderr and one more; with 3
// the system's loader cannot load the program's libraries, before it runs)
// end the run with 67 and a line on stderr that says so, and never that the
// mailer is still frozen; a limit that suffices runs to its end.
TEST(LimitedBinary, TooFewDescriptorsToStartAreSaidOnStderr) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "a descriptor limit starves the sanitizers' runtime";
#endif
  for (const int limit : {4, 5, 6, 7, 64}) {
    SCOPED_TRACE(limit);
    Node node;
    const auto result = node.run({}, "ulimit -n " + std::to_string(limit) + "; ");
    if (limit == 64) {
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      continue;
    }
    EXPECT_EQ(result.exitCode, 67);
    EXPECT_TRUE(result.errors.find("too many opened files") != std::string::npos ||
                result.errors.find("(error 67)") != std::string::npos)
        << result.errors;
    // Nothing was frozen: no semaphore was made, and none is there.
    EXPECT_EQ(result.errors.find("mailer still frozen"), std::string::npos) << result.errors;
    for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(node.file(name))) << name;
  }
}

// A read error of the list (EIO, injected by strace on the list's reads).
TEST(LimitedBinary, AListsReadErrorNamesTheList) {
  KORVANE_REQUIRE_TOOL(testing::kStrace);
  Node node;
  node.expectEndedEarly(node.run({testing::kStrace.program, "-f", "-o", "/dev/null", "-P", node.file("POINTS24.066").string(),
                                  "-e", "trace=pread64,read", "-e", "inject=pread64,read:error=EIO"}),
                        57,
                        {"  device I/O error (POINTS24.066)",
                         "  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)", "  have fun...."});
}

// The new private nodelist fails its last steps before the move (EIO injected
// by strace on its flush, then on the setting of its mode, both on its own
// descriptor): the run did not write it, so the old one stays, and the log
// and stderr say why.
TEST(LimitedBinary, ANewPrivateNodelistThatFailsItsLastStepsIsNotMoved) {
  KORVANE_REQUIRE_TOOL(testing::kStrace);
  for (const char* injected : {"inject=fsync:error=EIO", "inject=fchmod:error=EIO"}) {
    SCOPED_TRACE(injected);
    Node node;
    const auto result =
        node.run({testing::kStrace.program, "-f", "-o", "/dev/null", "-P", node.file("FDPOINT.$$$").string(), "-e", injected});
    node.expectEndedEarly(result, 57,
                          {"  device I/O error (FDPOINT.$$$) errortag  9",
                           "  private nodelist FDPOINT.PVT left unchanged", "  have fun...."});
    EXPECT_NE(result.errors.find("korvane: device I/O error (FDPOINT.$$$)"), std::string::npos) << result.errors;
  }
}

// A flush that fails once is not tried again into success (the kernel may
// have dropped what it could not write and report the next flush clean): the
// old private nodelist stays and the run ends with the error. A failure of
// the directory's flush after the rename says what is true: the new file is
// in place, not yet safe on the disk.
TEST(LimitedBinary, AFailedFlushIsAFailure) {
  KORVANE_REQUIRE_TOOL(testing::kStrace);
  {
    Node node;
    node.expectEndedEarly(node.run({testing::kStrace.program, "-f", "-o", "/dev/null", "-P",
                                    node.file("FDPOINT.$$$").string(), "-e", "inject=fsync:error=EIO:when=1"}),
                          57,
                          {"  device I/O error (FDPOINT.$$$) errortag  9",
                           "  private nodelist FDPOINT.PVT left unchanged", "  have fun...."});
  }
  Node node;
  const auto result = node.run({testing::kStrace.program, "-f", "-o", "/dev/null", "-P", node.path(), "-e",
                                "trace=fsync", "-e", "inject=fsync:error=EIO"});
  EXPECT_EQ(result.exitCode, 57) << result.errors;
  EXPECT_FALSE(fs::exists(node.file("FDPOINT.$$$")));
  EXPECT_NE(readFile(node.file("FDPOINT.PVT")), kOld);
  for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(node.file(name))) << name;
  const std::string log = readFile(node.file("KORVANE.LOG"));
  EXPECT_NE(log.find("  private nodelist FDPOINT.PVT in place, not yet safe on disk\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  device I/O error (FDPOINT.PVT) errortag  9\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("left unchanged"), std::string::npos) << log;
}

// A failure of the system while the run searches for its list (a read error
// of the directory, no descriptor left to read it with, a refusal) is no missing list:
// the run ends with the failure's number, not with "not available" and exit
// 0. The list lies in a directory of its own, so that only its search fails.
TEST(LimitedBinary, AFailedSearchForTheListEndsTheRun) {
  KORVANE_REQUIRE_TOOL(testing::kStrace);
  struct Case {
    const char* injected;
    int exitCode;
    const char* errorLine;
  };
  const Case cases[] = {
      {"inject=getdents64:error=EIO", 57, "  device I/O error (L\\POINTS24.?\?\?) errortag  9"},
      {"inject=openat:error=EMFILE", 67, "  too many opened files  (L\\POINTS24.?\?\?) errortag  9"},
      // Root may search any directory: the refusal a user meets is injected.
      {"inject=openat:error=EACCES", 75, "  file-access-error (L\\POINTS24.?\?\?) errortag  9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.injected);
    Node node;
    Settings settings = testing::sampleNodeSettings("Y");
    settings.pointlistTable[0].pointlistFile = "L\\POINTS24";
    testing::writeFile(node.file("setup0.kr"), buildConfigRecord(settings));
    fs::create_directory(node.file("L"));
    fs::rename(node.file("POINTS24.066"), node.file("L/POINTS24.066"));
    const auto result = node.run({testing::kStrace.program, "-f", "-o", "/dev/null", "-P", node.file("L").string(),
                                  "-e", c.injected});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    EXPECT_EQ(readFile(node.file("FDPOINT.PVT")), kOld);
    for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(node.file(name))) << name;
    const std::string log = readFile(node.file("KORVANE.LOG"));
    EXPECT_NE(log.find(c.errorLine), std::string::npos) << log;
    EXPECT_EQ(log.find("not available"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace korvane
