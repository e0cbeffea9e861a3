#include "platform/files/ownership.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kFido = 4000001;  // no login name: shown as its number

TEST(Ownership, OnlyRootsOwnConfigurationFile) {
  struct Case {
    Ownership file;
    const char* why;  // empty: trusted
  };
  const Case cases[] = {
      {{kRoot, 0644}, ""},
      {{kRoot, 0600}, ""},
      {{kRoot, 0664}, "users other than root may write it"},
      {{kRoot, 0646}, "users other than root may write it"},
      {{kFido, 0644}, "it belongs to user 4000001, not to root"},
      {{kFido, 0600}, "it belongs to user 4000001, not to root"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(untrustedFileReason(c.file), c.why) << std::oct << c.file.mode;
  }
}

TEST(Ownership, OnlyRootsOwnDirectoriesOnTheWay) {
  struct Case {
    Ownership directory;
    const char* why;  // empty: trusted
  };
  const Case cases[] = {
      {{kRoot, 0755}, ""},
      {{kRoot, 0700}, ""},
      {{kRoot, 01777}, ""},  // sticky: only root may replace root's file
      {{kRoot, 01775}, ""},
      {{kFido, 0755}, "its directory belongs to user 4000001, not to root"},
      {{kFido, 01777}, "its directory belongs to user 4000001, not to root"},
      {{kRoot, 0775}, "users other than root may write its directory"},
      {{kRoot, 0757}, "users other than root may write its directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(untrustedDirectoryReason(c.directory, "its directory"), c.why) << std::oct << c.directory.mode;
  }
}

TEST(Ownership, ALinkIsFollowedWhenItsOwnerMayBeTrustedWithIt) {
  struct Case {
    uid_t link;
    uid_t target;
    uid_t running;
    bool followed;
  };
  const Case cases[] = {
      {kRoot, kFido, kRoot, true},   // root's link
      {kFido, kFido, kRoot, true},   // to the link owner's own file
      {kFido, kRoot, kRoot, false},  // another user's link to root's file
      {kFido, kRoot, kFido, true},   // the running user's own link
      {4000002, kFido, kFido, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linkMayBeFollowed(c.link, c.target, c.running), c.followed) << c.link << " " << c.target << " " << c.running;
  }
}

// A second name: read only, and by root only what everyone may read.
TEST(Ownership, AHardLinkedFileIsOpenedOnlyToBeReadAsEveryoneMay) {
  struct Case {
    bool writes;
    mode_t mode;
    bool asRoot;
    bool opened;
  };
  const Case cases[] = {
      {false, 0644, true, true},  {false, 0640, true, false}, {false, 0640, false, true},
      {true, 0644, true, false},  {true, 0666, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hardLinkedMayBeOpened(c.writes, c.mode, c.asRoot), c.opened) << c.writes << " " << std::oct << c.mode << " " << c.asRoot;
  }
}

// Run as root, a replaced file passes on its owner and mode only when it is
// root's or its directory owner's; any other run takes over what it may.
TEST(Ownership, OwnershipPassesOnlyFromRootOrTheDirectorysOwner) {
  struct Case {
    uid_t file;
    uid_t directory;
    bool asRoot;
    bool passes;
  };
  const Case cases[] = {
      {kRoot, kFido, true, true},     {kFido, kFido, true, true},  {4000002, kFido, true, false},
      {kFido, kRoot, true, false},    {kFido, kRoot, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mayPassOwnership(c.file, c.directory, c.asRoot), c.passes) << c.file << " " << c.directory << " " << c.asRoot;
  }
}

}  // namespace
}  // namespace korvane
