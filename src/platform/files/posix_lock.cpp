/*
 * Takes an exclusive lock on a file or a directory named relative to a directory descriptor, and
 * returns it as a FileLock that owns the opened descriptor. Files get a whole-range
 * open-file-description write lock through fcntl; directories get a non-blocking flock. When
 * another description already holds the lock, both report kRecordLocked. Other failures go through
 * throwPosixError and name dosName, or name when dosName is empty.
 */
#include "platform/files/posix_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/posix_error.h"
#include "platform/run_error.h"

namespace korvane {

namespace {

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { ::close(fd_); }  // closing the description drops its lock
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

// What flock answers on a file system that keeps no locks on directories.
bool directoryLocksUnsupported(int error) {
  return error == EBADF || error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOTSUP;
}

}  // namespace

std::unique_ptr<FileLock> lockPosixFile(const std::string& name, int directory, const std::string& dosName) {
  const std::string& shown = dosName.empty() ? name : dosName;
  // O_NONBLOCK keeps an open of a FIFO from hanging before the regular-file check can refuse it.
  const int fd = ::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0) throwPosixError(shown);
  // The descriptor is owned before fstat or fcntl can throw, so every failure path closes it.
  auto lock = std::make_unique<PosixFileLock>(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) throwPosixError(shown);
  if (!S_ISREG(status.st_mode)) {
    throw RunError{.number = kFileAccessError, .file = shown, .reason = notARegularFile(status.st_mode)};
  }
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // to the end of every possible file
  // The lock is not waited for: EAGAIN or EACCES means another description holds a conflicting
  // lock.
  if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    if (errno == EAGAIN || errno == EACCES) throw RunError{kRecordLocked, shown};
    throwPosixError(shown);
  }
  return lock;
}

std::unique_ptr<FileLock> lockPosixDirectory(const std::string& name, int directory, const std::string& dosName) {
  const std::string& shown = dosName.empty() ? name : dosName;
  const int fd = ::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) throwPosixError(shown, true);
  auto lock = std::make_unique<PosixFileLock>(fd);
  // LOCK_NB turns a held lock into EWOULDBLOCK instead of a wait.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw RunError{kRecordLocked, shown};
    if (directoryLocksUnsupported(errno)) return nullptr;
    throwPosixError(shown);
  }
  return lock;
}

}  // namespace korvane
