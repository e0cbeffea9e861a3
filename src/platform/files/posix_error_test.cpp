#include <cerrno>

#include <gtest/gtest.h>

#include "platform/files/posix_error.h"

namespace korvane {
namespace {

TEST(PosixErrorTest, HostErrorsMapToTheLogsErrorTable) {
  struct Case {
    int error;
    bool directoryMissing;
    int number;
  };
  const Case cases[] = {
      {ENOENT, false, 53}, {ENOENT, true, 76},  {ENOTDIR, false, 76}, {EACCES, false, 75},
      {EPERM, false, 75},  {EROFS, false, 75},  {EISDIR, false, 75},  {EEXIST, false, 75},
      {ENOSPC, false, 61}, {EDQUOT, false, 61}, {EFBIG, false, 61}, {EMFILE, false, 67},  {ENFILE, false, 67},
      {ENAMETOOLONG, false, 64}, {EIO, false, 57}, {ELOOP, false, 75}, {EBUSY, true, 75},
      // A name the system's file system cannot hold (a FAT or strict UTF-8 mount).
      {EINVAL, false, 64}, {EILSEQ, false, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorNumberForErrno(c.error, c.directoryMissing), c.number) << "errno " << c.error;
  }
}

}  // namespace
}  // namespace korvane
