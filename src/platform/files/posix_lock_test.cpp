#include "platform/files/posix_lock.h"

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::runErrorOf;
using testing::TempDirectory;

class PosixLockTest : public ::testing::Test {
 protected:
  TempDirectory root;
  std::string file = (root.path() / "korvane.lck").string();
};

TEST_F(PosixLockTest, OneOpenFileDescriptionHoldsTheClaimAtATime) {
  auto first = lockPosixFile(file);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));  // created
  EXPECT_EQ(runErrorOf([&] { lockPosixFile(file); }), 70);
  first.reset();
  EXPECT_EQ(runErrorOf([&] { lockPosixFile(file); }), 0);
}

TEST_F(PosixLockTest, ASymbolicLinkIsNeverFollowed) {
  const auto target = root.path() / "elsewhere";
  std::filesystem::create_symlink(target, file);
  EXPECT_NE(runErrorOf([&] { lockPosixFile(file); }), 0);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// The directory's own claim: one description at a time, whatever is deleted
// or created in the directory meanwhile; a missing directory is error 76.
TEST_F(PosixLockTest, ADirectoryIsClaimedByOneDescriptionAtATime) {
  const std::string directory = root.path().string();
  auto first = lockPosixDirectory(directory);
  ASSERT_NE(first, nullptr);
  std::filesystem::remove(file);
  testing::writeFile(file, "");
  EXPECT_EQ(runErrorOf([&] { lockPosixDirectory(directory); }), 70);
  EXPECT_EQ(runErrorOf([&] { lockPosixFile(file); }), 0);  // the two claims are apart
  first.reset();
  EXPECT_EQ(runErrorOf([&] { lockPosixDirectory(directory); }), 0);
  EXPECT_EQ(runErrorOf([&] { lockPosixDirectory(directory + "/missing"); }), 76);
}

// A run that dies (SIGKILL, power aside) leaves no lock behind: the kernel
// drops it with the process.
TEST_F(PosixLockTest, TheClaimOfAProcessThatDiesIsDropped) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    char byte = 1;
    try {
      auto lock = lockPosixFile(file);
      byte = 0;
      if (::write(ready[1], &byte, 1) == 1) pause();  // holds it until killed
    } catch (...) {
    }
    (void)::write(ready[1], &byte, 1);
    _exit(1);
  }
  ::close(ready[1]);
  char byte = 1;
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(runErrorOf([&] { lockPosixFile(file); }), 70);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(runErrorOf([&] { lockPosixFile(file); }), 0);
  ::close(ready[0]);
}

}  // namespace
}  // namespace korvane
