#include <cerrno>
#include <cstring>

#include <sys/stat.h>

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

std::string systemReason(int error) {
  if (error == ELOOP) return "a symbolic link, not followed";
  const char* text = ::strerrordesc_np(error);
  return text != nullptr ? text : "error " + std::to_string(error);
}

std::string notARegularFile(unsigned mode) {
  if (S_ISDIR(mode)) return systemReason(EISDIR);
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  return "a device or socket, not a regular file";
}

void throwPosixError(const std::string& file, bool directoryMissing) {
  const int error = errno;
  throw RunError{.number = errorNumberForErrno(error, directoryMissing), .file = file, .reason = systemReason(error)};
}

}  // namespace korvane
