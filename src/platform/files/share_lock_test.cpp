/*
 * Tests the DOS sharing rule of openPosixFile between opens in one process, against a forked
 * child, and when a held file is deleted. Each test starts from a fresh temporary FDPOINT.PVT
 * holding "content". refused() tries one open and drops it at once when it succeeds. OtherProcess
 * forks a child that holds the file open the way it is told, and talks to it over two pipes: the
 * child sends one byte on ready to say whether its open worked, and the parent closes release to
 * let it close the file and exit.
 */
#include "platform/files/share_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_platform.h"
#include "platform/files/posix_file.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

// The three arguments of one openPosixFile call, so that each test case can name its opens as
// constants.
struct Open {
  OpenMode mode;
  Access access;
  Share share;
};

class ShareLockTest : public ::testing::Test {
 protected:
  ShareLockTest() { writeFile(file, "content"); }

  std::unique_ptr<File> open(const Open& how) { return openPosixFile(file, how.mode, how.share, how.access); }

  // A successful open is dropped at once, so its claims are gone before the next call. A RunError
  // with any number other than 70 fails the expectation but still counts as refused.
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
// The cases below treat this as a writer that denies write: past it, a second kLog and a reader
// denying write are both refused, while a plain text reader gets in.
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
  // Each case closes its first open and then checks that the second open alone gets through, so no
  // claim carries over into the next case.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto first = open(k.first);
    EXPECT_EQ(refused(k.second), k.refused);
    first->close();
    EXPECT_FALSE(refused(k.second));  // closing released the first open's claims
  }
}

TEST_F(ShareLockTest, ARefusedOpenKeepsNoClaimAndDestroysNothing) {
  auto reader = open(kReadDenyWrite);
  // Output denying all, opened past a reader that denies write, is refused. The file still reads
  // "content" because Output truncates only after the rule lets the open through.
  EXPECT_TRUE(refused({OpenMode::Output, Access::Write, Share::DenyReadWrite}));
  EXPECT_EQ(readFile(file), "content");
  // The refused open's deny-read claim went with it.
  EXPECT_FALSE(refused(kReadDenyWrite));
}

TEST_F(ShareLockTest, AFileHeldOpenCannotBeDeleted) {
  PosixFileSystem files({{'C', root.path().string()}}, root.path().string());
  // The lower-case name reaches FDPOINT.PVT here, so the test relies on the file system matching
  // names without regard to case.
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

// Another process that holds the file open the given way until it is let go.
class OtherProcess {
 public:
  OtherProcess(const std::string& file, const Open& how, std::string_view write = "") {
    int ready[2];
    int release[2];
    // If a pipe cannot be made, child_ stays -1, so holding() is false and letGo() does nothing.
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);  // else the child would wait on its own end
      char status = 1;
      std::unique_ptr<File> held;
      try {
        held = openPosixFile(file, how.mode, how.share, how.access);
        if (!write.empty()) held->write(write);
        status = 0;
      } catch (...) {
      }
      // The child reports first and then blocks on release. When the parent closes its write end,
      // the read returns end of file. The exit status is 0 only if the open, and the write if one
      // was asked for, succeeded.
      if (::write(ready[1], &status, 1) == 1) (void)::read(release[0], &status, 1);
      _exit(status);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char status = 1;
    // True only when the fork worked and the child sent 0. A child that died before writing makes
    // read return 0, which leaves this false.
    holding_ = child_ > 0 && ::read(ready[0], &status, 1) == 1 && status == 0;
    ::close(ready[0]);
  }
  ~OtherProcess() { letGo(); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool holding() const { return holding_; }

  // Lets the child close the file and end; true when it ended well.
  bool letGo() {
    // child_ is reset below, so a second call returns false, and the destructor does nothing after
    // an explicit letGo().
    if (child_ <= 0) return false;
    ::close(release_);
    int status = 0;
    const bool ended = waitpid(child_, &status, 0) == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child_ = -1;
    return ended;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

TEST_F(ShareLockTest, TheSharingRuleHoldsAgainstAnotherProcess) {
  // Holds the file as a log: appending, denying write.
  OtherProcess log(file, kLog, "\r\nline");
  ASSERT_TRUE(log.holding());
  EXPECT_TRUE(refused(kLog));
  EXPECT_TRUE(refused(kWriteDenyNone));
  auto reader = open(kTextReader);
  EXPECT_EQ(reader->readAt(0, 100), "content\r\nline");
  EXPECT_TRUE(log.letGo());
  EXPECT_FALSE(refused(kLog));
}

// As under SHARE, a file another process has open, for reading or only for
// writing, cannot be deleted; once it is closed it can.
TEST_F(ShareLockTest, AFileAnotherProcessHoldsCannotBeDeleted) {
  PosixFileSystem files({{'C', root.path().string()}}, root.path().string());
  const std::pair<const char*, Open> holds[] = {{"only for writing", kWriteDenyNone},
                                                {"only for reading", kReadDenyNone}};
  for (const auto& [what, how] : holds) {
    SCOPED_TRACE(what);
    // The file is written again on each pass because the previous pass removed it.
    writeFile(file, "content");
    OtherProcess holder(file, how);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(testing::runErrorOf([&] { files.removeFile("FDPOINT.PVT"); }), 70);
    EXPECT_TRUE(files.fileExists("FDPOINT.PVT"));
    EXPECT_TRUE(holder.letGo());
    files.removeFile("FDPOINT.PVT");
    EXPECT_FALSE(files.fileExists("FDPOINT.PVT"));
  }
}

}  // namespace
}  // namespace korvane
