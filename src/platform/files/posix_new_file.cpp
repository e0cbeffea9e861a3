#include "platform/files/posix_new_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/files/dos_name.h"
#include "platform/files/posix_directory.h"
#include "platform/files/posix_error.h"
#include "platform/files/posix_file.h"
#include "platform/files/posix_file_system.h"
#include "platform/run_error.h"

namespace korvane {

namespace {

// The names tried after the one asked for: its last character replaced by a
// digit.
constexpr int kOtherNames = 10;

std::string candidateName(const std::string& name, int attempt) {
  if (attempt == 0 || name.empty()) return name;
  return name.substr(0, name.size() - 1) + static_cast<char>('0' + attempt - 1);
}

// Removes every entry equal to name ignoring case that is not a directory;
// false when one stays (a directory, or one the process may not remove).
bool clearName(int directory, const std::string& name, const std::string& dosName) {
  bool clear = true;
  for (const DirectoryEntry& entry : listDirectory(directory, dosName)) {
    if (!equalsIgnoringCase(entry.name, name)) continue;
    if (entry.isDirectory || ::unlinkat(directory, entry.name.c_str(), 0) != 0) clear = false;
  }
  return clear;
}

}  // namespace

PosixNewFile::PosixNewFile(std::unique_ptr<Descriptor> directory, std::string entry, std::string dosName,
                           std::unique_ptr<Descriptor> file, NewFileMover mover)
    : directory_(std::move(directory)),
      entry_(std::move(entry)),
      dosName_(std::move(dosName)),
      file_(std::move(file)),
      mover_(std::move(mover)) {
  if (::fstat(file_->fd(), &created_) != 0) throwPosixError(dosName_);
}

std::unique_ptr<PosixNewFile> PosixNewFile::create(int directory, const std::string& dosDirectory,
                                                   const std::string& name, NewFileMover mover) {
  auto kept = std::make_unique<Descriptor>(::fcntl(directory, F_DUPFD_CLOEXEC, 0));
  if (kept->fd() < 0) throwPosixError(dosDirectory + name);
  for (int attempt = 0; attempt <= kOtherNames; ++attempt) {
    const std::string candidate = candidateName(name, attempt);
    if (!clearName(kept->fd(), candidate, dosDirectory + candidate)) continue;
    // Only the process may open it while it is written; its mode is set when
    // it is moved.
    auto file = std::make_unique<Descriptor>(::openat(
        kept->fd(), candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (file->fd() < 0) {
      if (errno == EEXIST) continue;  // placed between the clearing and the open
      throwPosixError(dosDirectory + candidate);
    }
    return std::unique_ptr<PosixNewFile>(
        new PosixNewFile(std::move(kept), candidate, dosDirectory + candidate, std::move(file), std::move(mover)));
  }
  throw RunError{kFileAccessError, dosDirectory + name};
}

bool PosixNewFile::isThisFile(const struct stat& status) const {
  return status.st_dev == created_.st_dev && status.st_ino == created_.st_ino;
}

void PosixNewFile::confirmNamed() const {
  struct stat status;
  if (::fstatat(directory(), entry_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) throwPosixError(dosName_);
  if (!isThisFile(status)) throw RunError{kFileAccessError, dosName_};
}

std::unique_ptr<File> PosixNewFile::open(OpenMode mode, Share share) {
  return openPosixFile(entry_, mode, share, Access::Write, directory(), dosName_, [&](const struct stat& status) {
    if (!isThisFile(status)) throw RunError{kFileAccessError, dosName_};
  });
}

void PosixNewFile::remove() {
  struct stat status;
  if (::fstatat(directory(), entry_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !isThisFile(status)) return;
  ::unlinkat(directory(), entry_.c_str(), 0);
}

}  // namespace korvane
