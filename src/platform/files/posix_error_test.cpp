#include <cerrno>

#include <gtest/gtest.h>

#include "platform/files/posix_error.h"
#include "platform/run_error.h"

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

// stderr gives the system's reason in the same words whatever the locale,
// and a failure thrown carries it beside its number.
TEST(PosixErrorTest, AFailureCarriesTheSystemsReason) {
  struct Case {
    int error;
    const char* reason;
  };
  const Case cases[] = {{EACCES, "Permission denied"},
                        {EISDIR, "Is a directory"},
                        {ENOSPC, "No space left on device"},
                        {ELOOP, "a symbolic link, not followed"}};
  for (const Case& c : cases) {
    EXPECT_EQ(systemReason(c.error), c.reason);
    errno = c.error;
    try {
      throwPosixError("C:\\NL\\X");
    } catch (const RunError& error) {
      EXPECT_EQ(error.number, errorNumberForErrno(c.error, false));
      EXPECT_EQ(error.file, "C:\\NL\\X");
      EXPECT_EQ(error.reason, c.reason);
    }
  }
}

}  // namespace
}  // namespace korvane
