#include <cerrno>

#include "platform/files/posix_error.h"
#include "platform/run_error.h"

namespace korvane {

int errorNumberForErrno(int error, bool directoryMissing) {
  switch (error) {
    case ENOENT:
      return directoryMissing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:  // a full quota is a full disk to the program
    case EFBIG:   // and so is the file size limit (ulimit -f)
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:  // a name the file system cannot hold (FAT, strict UTF-8)
    case EILSEQ:
      return kBadFileName;
    case EIO:
      return kDeviceIoError;
    // EACCES, EPERM, EROFS, EISDIR, EEXIST, ELOOP (a link found where a file
    // is written) and whatever else the system refuses
    default:
      return kFileAccessError;
  }
}

bool systemFailure(int error) { return error == EIO || error == EMFILE || error == ENFILE; }

void throwPosixError(const std::string& file, bool directoryMissing) {
  throw RunError{errorNumberForErrno(errno, directoryMissing), file};
}

}  // namespace korvane
