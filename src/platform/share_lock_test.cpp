/*
 * Tests the DOS sharing rules of host files. For pairs of opens in one process, a table gives
 * whether the second is refused with error 70, and once the first is closed the second must
 * succeed. Further tests check that a refused open leaves no claim and no change to the file, that
 * a file held open cannot be removed, and that the rules hold against a forked child process that
 * holds the file as a log.
 */
#include "platform/share_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_platform.h"
#include "platform/host_file.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

struct Open {
  OpenMode mode;
  Access access;
  Share share;
};

class ShareLockTest : public ::testing::Test {
 protected:
  ShareLockTest() { writeFile(file, "content"); }

  // Each test opens the one file the fixture wrote with "content" in a fresh temporary directory.
  std::unique_ptr<File> open(const Open& how) { return openHostFile(file, how.mode, how.share, how.access); }

  // Opens the file and drops it at once; true only when the open throws RunError, whose number
  // must be 70; any other exception escapes the test.
  bool refused(const Open& how) {
    try {
      open(how);
    } catch (const RunError& error) {
      EXPECT_EQ(error.number, 70);
      return true;
    }
    return false;
  }

  TempDirectory root;
  std::string file = (root.path() / "FDPOINT.PVT").string();
};

constexpr Open kReadDenyNone{OpenMode::Binary, Access::Read, Share::DenyNone};
constexpr Open kReadDenyWrite{OpenMode::Binary, Access::Read, Share::DenyWrite};
constexpr Open kWriteDenyNone{OpenMode::Binary, Access::Write, Share::DenyNone};
constexpr Open kWriteDenyWrite{OpenMode::Binary, Access::Write, Share::DenyWrite};
constexpr Open kReadWriteDenyNone{OpenMode::Binary, Access::ReadWrite, Share::DenyNone};
constexpr Open kReadWriteDenyAll{OpenMode::Binary, Access::ReadWrite, Share::DenyReadWrite};
constexpr Open kReadDenyAll{OpenMode::Binary, Access::Read, Share::DenyReadWrite};
// The log's form: appending while denying other writers, so that readers can still read it.
constexpr Open kLog{OpenMode::Append, Access::Read, Share::DenyWrite};
constexpr Open kTextReader{OpenMode::Input, Access::Read, Share::DenyNone};

TEST_F(ShareLockTest, TheSharingRuleHoldsBetweenOpensOfOneProcess) {
  struct Case {
    const char* what;
    Open first;
    Open second;
    bool refused;
  };
  const Case cases[] = {
      {"two plain readers", kReadDenyNone, kReadDenyNone, false},
      {"two plain writers", kReadWriteDenyNone, kReadWriteDenyNone, false},
      {"a reader of the log", kLog, kTextReader, false},
      {"a second writer of the log", kLog, kLog, true},
      {"a reader denying the log's write", kLog, kReadDenyWrite, true},
      {"readers both denying write", kReadDenyWrite, kReadDenyWrite, false},
      {"a writer past a reader denying write", kReadDenyWrite, kWriteDenyNone, true},
      {"a writer denying write past a plain reader", kReadDenyNone, kWriteDenyWrite, false},
      {"an exclusive open past a reader", kReadDenyNone, kReadWriteDenyAll, true},
      {"a reader past an exclusive open", kReadWriteDenyAll, kReadDenyNone, true},
      {"an exclusive reader past a plain writer", kWriteDenyNone, kReadDenyAll, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto first = open(k.first);
    EXPECT_EQ(refused(k.second), k.refused);
    first->close();
    // Closing the first open must release its claims, so the same second open then succeeds.
    EXPECT_FALSE(refused(k.second));  // closing released the first open's claims
  }
}

TEST_F(ShareLockTest, ARefusedOpenKeepsNoClaimAndDestroysNothing) {
  auto reader = open(kReadDenyWrite);
  // The exclusive Output open is refused before it can truncate, so the content survives.
  EXPECT_TRUE(refused({OpenMode::Output, Access::Write, Share::DenyReadWrite}));
  EXPECT_EQ(readFile(file), "content");
  // The refused open's deny-read claim went with it.
  EXPECT_FALSE(refused(kReadDenyWrite));
}

TEST_F(ShareLockTest, AFileHeldOpenCannotBeDeleted) {
  HostFileSystem files({{'C', root.path().string()}}, root.path().string());
  // The lowercase name reaches FDPOINT.PVT through resolve's lookup of stored names.
  auto reader = files.open("fdpoint.pvt", OpenMode::Input, Share::DenyNone);
  try {
    files.removeFile("fdpoint.pvt");
    ADD_FAILURE() << "deleted a file held open";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number, 70);
  }
  reader->close();
  files.removeFile("fdpoint.pvt");
  EXPECT_FALSE(files.fileExists("fdpoint.pvt"));
}

TEST_F(ShareLockTest, TheSharingRuleHoldsAgainstAnotherProcess) {
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  // The two pipes order the processes: the child reports on ready whether it opened and wrote,
  // then holds the file until the parent closes release.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);  // else the child would wait on its own end
    // Holds the file as a log: appending, denying write; then waits to be let go.
    int status = 1;
    std::unique_ptr<File> log;
    try {
      log = open(kLog);
      log->write("\r\nline");
      status = 0;
    } catch (...) {
    }
    char byte = static_cast<char>(status);
    // The child blocks in read until the parent closes its end of release, which makes read return
    // 0.
    if (::write(ready[1], &byte, 1) == 1) (void)::read(release[0], &byte, 1);
    _exit(status);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char byte = 1;
  // No early return from here on: the child waits for release to close.
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 0);
  if (byte == 0) {
    EXPECT_TRUE(refused(kLog));
    EXPECT_TRUE(refused(kWriteDenyNone));
    // A plain text reader is still allowed and sees the line the child appended.
    auto reader = open(kTextReader);
    EXPECT_EQ(reader->readAt(0, 100), "content\r\nline");
  }
  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  // Once the child has exited, its claims are gone and the log can be opened again.
  EXPECT_FALSE(refused(kLog));
  ::close(ready[0]);
}

}  // namespace
}  // namespace korvane
