#include <cerrno>

#include "platform/posix_error.h"
#include "platform/posix_file_system.h"
#include "platform/run_error.h"

namespace korvane {

int errorNumberForErrno(int error, bool directoryMissing) {
  switch (error) {
    case ENOENT:
      return directoryMissing ? 76 : 53;
    case ENOTDIR:
      return 76;
    case ENOSPC:
    case EDQUOT:  // a full quota is a full disk to the program
      return 61;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENAMETOOLONG:
    case EINVAL:  // a name the file system cannot hold (FAT, strict UTF-8)
    case EILSEQ:
      return 64;
    case EIO:
      return 57;
    // EACCES, EPERM, EROFS, EISDIR, EEXIST, ELOOP (a link found where a file
    // is written) and whatever else the system refuses
    default:
      return 75;
  }
}

void throwPosixError(bool directoryMissing) { throw RunError{errorNumberForErrno(errno, directoryMissing)}; }

}  // namespace korvane
