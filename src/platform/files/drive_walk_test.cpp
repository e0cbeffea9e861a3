/*
 * Tests DriveWalk on a temporary tree: a drive directory holding nl/list and, beside it,
 * outside/secret that no walk may reach. The reach helper enters every component but the last,
 * follows the last, and returns either the text read through openat on the walk's directory or a
 * word for the stop. The cases cover relative, absolute and chained links, escapes by link or
 * "..", loops, dangling links, a drive reached through an alias, "/" as the drive, and link
 * ownership when run as root.
 */
#include "platform/files/drive_walk.h"

#include <filesystem>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::TempDirectory;
using testing::writeFile;
namespace fs = std::filesystem;

// The drive's directory holds nl/list; a file beside the drive holds what no
// walk may reach.
class DriveWalkTest : public ::testing::Test {
 protected:
  DriveWalkTest() {
    writeFile(drive / "nl" / "list", "inside");
    writeFile(base.path() / "outside" / "secret", "outside");
  }

  // Walks the path's directories, follows its last part and reads what it
  // reaches; else names why the walk stopped.
  std::string reach(const std::string& path, const fs::path& root, const fs::path& canonical) {
    DriveWalk walk(root.string(), canonical.string());
    std::vector<std::string> parts;
    for (const auto& part : fs::path(path)) parts.push_back(part.string());
    // enter's results go unchecked: after a stop every later call returns at once, and stop() is
    // read after follow.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) walk.enter(parts[i]);
    const auto name = walk.follow(parts.back());
    switch (walk.stop()) {
      case WalkStop::Missing: return "missing";
      case WalkStop::Leaves: return "leaves: " + walk.why();
      case WalkStop::ForeignLink: return "foreign";
      case WalkStop::Failed: return "failed";
      case WalkStop::Denied: return "denied";
      case WalkStop::None: break;
    }
    const int fd = ::openat(walk.directory(), name->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // follow returns an absent last name unchanged, so a plain missing file shows up here as a
    // failed open.
    if (fd < 0) return "missing";
    char bytes[64];
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    return std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  // Most cases give the drive by the same name as mapped and as resolved.
  std::string reach(const std::string& path) { return reach(path, drive, drive); }

  TempDirectory base;
  fs::path drive = base.path() / "drive";
};

TEST_F(DriveWalkTest, LinksInsideTheDriveAreFollowedLinksLeavingItAreNot) {
  fs::create_directory_symlink("nl", drive / "relative");
  fs::create_directory_symlink(drive / "nl", drive / "absolute");
  // nl/back points at nl itself, so nl/back/back/list passes through two links to reach nl/list.
  fs::create_directory_symlink("../nl", drive / "nl" / "back");
  fs::create_symlink("nl/list", drive / "file");
  fs::create_symlink("../file", drive / "nl" / "chain");
  fs::create_directory_symlink(base.path() / "outside", drive / "away");
  fs::create_directory_symlink("../outside", drive / "up");
  fs::create_symlink(base.path() / "outside" / "secret", drive / "secret");
  // climb stays inside through nl, then goes up twice, past the drive's directory, so ".." at the
  // bottom of the stack stops the walk.
  fs::create_symlink("nl/../../outside/secret", drive / "climb");
  // loop points at itself, so the link count passes its limit and the walk stops as Missing.
  fs::create_symlink("loop", drive / "loop");
  fs::create_symlink("nowhere", drive / "dangling");
  struct Case {
    const char* path;
    std::string reached;
  };
  const Case cases[] = {
      {"nl/list", "inside"},
      {"relative/list", "inside"},
      {"absolute/list", "inside"},
      {"nl/back/back/list", "inside"},
      {"file", "inside"},
      {"nl/chain", "inside"},  // a link to a link
      {"away/secret", "leaves: link away leads outside the drive"},
      {"up/secret", "leaves: link up leads outside the drive"},
      {"secret", "leaves: link secret leads outside the drive"},
      {"climb", "leaves: link climb leads outside the drive"},
      {"../outside/secret", "leaves: .. leads outside the drive"},
      {"loop", "missing"},
      {"dangling", "missing"},
      {"none/list", "missing"},
      {"nl/list/x", "missing"},  // a file is no directory
  };
  for (const Case& c : cases) EXPECT_EQ(reach(c.path), c.reached) << c.path;
}

// A drive given through a link: an absolute link may name the drive's
// directory either way. "/" is its own parent, as the kernel has it.
TEST_F(DriveWalkTest, TheDrivesDirectoryByEitherNameAndTheRoot) {
  fs::create_directory_symlink(drive, base.path() / "alias");
  fs::create_directory_symlink(base.path() / "alias" / "nl", drive / "byAlias");
  fs::create_directory_symlink(drive / "nl", drive / "byTarget");
  EXPECT_EQ(reach("byAlias/list", base.path() / "alias", drive), "inside");
  EXPECT_EQ(reach("byTarget/list", base.path() / "alias", drive), "inside");
  // From a drive at "/", "../../" stays at "/" and the relative path of nl/list leads back down to
  // it.
  const std::string fromRoot = "../../" + (drive / "nl" / "list").relative_path().string();
  EXPECT_EQ(reach(fromRoot, "/", "/"), "inside");
  // A drive directory that does not exist stops the walk in the constructor.
  EXPECT_EQ(reach("nl/list", base.path() / "none", base.path() / "none"), "missing");
}

TEST_F(DriveWalkTest, ALinkOfAnotherUserIsFollowedOnlyToThatUsersFile) {
  // Needs root, since only root can hand a link to another user; kNobody plays that user.
  KORVANE_REQUIRE_ROOT();
  constexpr uid_t kNobody = 65534;
  fs::create_symlink("nl/list", drive / "planted");
  ASSERT_EQ(::lchown((drive / "planted").c_str(), kNobody, kNobody), 0);
  // The planted link is kNobody's while nl/list is root's, so the walk stops as ForeignLink.
  EXPECT_EQ(reach("planted"), "foreign");
  ASSERT_EQ(::chown((drive / "nl" / "list").c_str(), kNobody, kNobody), 0);
  // Once the file belongs to the link's owner too, the same link is followed.
  EXPECT_EQ(reach("planted"), "inside");
  fs::create_symlink("nl/list", drive / "roots");  // root's own link to another's file
  // A link root made itself reaches kNobody's file all the same.
  EXPECT_EQ(reach("roots"), "inside");
}

}  // namespace
}  // namespace korvane
