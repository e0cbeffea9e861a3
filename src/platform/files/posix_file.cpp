#include "platform/files/posix_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/line_end.h"
#include "platform/files/ownership.h"
#include "platform/files/posix_error.h"
#include "platform/run_error.h"
#include "platform/files/share_lock.h"

namespace korvane {

namespace {

constexpr std::size_t kInputBlock = 64 * 1024;

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string name, OpenMode mode, const Sharing& sharing)
      : fd_(fd), name_(std::move(name)), mode_(mode), reads_(sharing.reads), writes_(sharing.writes) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::int64_t size() override {
    struct stat status;
    if (::fstat(openFd(), &status) != 0) throwPosixError(name_);
    return status.st_size;
  }

  std::string readAt(std::int64_t offset, std::size_t count) override {
    std::string bytes(count, '\0');
    bytes.resize(readInto(offset, bytes));
    return bytes;
  }

  std::size_t readInto(std::int64_t offset, std::span<char> into) override {
    require(reads_);
    if (offset < 0) throw RunError{kIllegalFunctionCall, name_};
    if (offset >= readLimit_) return 0;
    into = into.first(static_cast<std::size_t>(std::min<std::int64_t>(into.size(), readLimit_ - offset)));
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t got =
          ::pread(fd_, into.data() + done, into.size() - done, offset + static_cast<off_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        throwPosixError(name_);
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  LineRead readLine(std::string& line) override {
    require(mode_ == OpenMode::Input);
    line.clear();
    bool started = false;  // a byte of the line has been read
    bool cut = false;
    for (;;) {
      if (position_ == buffer_.size()) {
        if (endOfInput_) return started ? (cut ? LineRead::Cut : LineRead::Whole) : LineRead::End;
        fillBuffer();
        continue;
      }
      // Each byte is searched once: the search starts where the last one ended.
      const char* const begin = buffer_.data() + position_;
      const char* const end = buffer_.data() + buffer_.size();
      const char* const lineEnd = findLineEnd(begin, end);
      const auto length = static_cast<std::size_t>(lineEnd - begin);
      const std::size_t kept = std::min(length, kLongestLine - line.size());
      line.append(begin, kept);
      cut = cut || kept < length;
      started = started || length > 0;
      position_ += length;
      if (lineEnd == end) continue;
      ++position_;
      if (*lineEnd == '\r') {
        if (position_ == buffer_.size()) {
          lineFeedDue_ = true;
        } else if (buffer_[position_] == '\n') {
          ++position_;
        }
      }
      return cut ? LineRead::Cut : LineRead::Whole;
    }
  }

  void write(std::string_view bytes) override {
    require(mode_ == OpenMode::Output || mode_ == OpenMode::Append);
    writeAll(bytes);
  }

  void writeAt(std::int64_t offset, std::string_view bytes) override {
    require(mode_ == OpenMode::Binary && writes_);
    if (offset < 0) throw RunError{kIllegalFunctionCall, name_};
    while (!bytes.empty()) {
      const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), offset);
      if (written < 0) {
        if (errno == EINTR) continue;
        throwPosixError(name_);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
      offset += written;
    }
  }

  void truncate(std::int64_t size) override {
    require(mode_ == OpenMode::Append);
    if (size < 0 || size > this->size()) throw RunError{kIllegalFunctionCall, name_};
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) throwPosixError(name_);
    }
  }

  bool changedSinceOpen() override {
    struct stat status;
    if (::fstat(openFd(), &status) != 0) throwPosixError(name_);
    return status.st_size != opened_.st_size || status.st_mtim.tv_sec != opened_.st_mtim.tv_sec ||
           status.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec;
  }

  FileVersion versionAtOpen() override {
    return {opened_.st_size, opened_.st_mtim.tv_sec, opened_.st_mtim.tv_nsec};
  }

  // The file as the open found it, for changedSinceOpen and versionAtOpen. A
  // file opened only for reading is read no further than it reached then:
  // one another user keeps growing (a list past the size limit, say) cannot
  // keep the run reading while the mailer is paused.
  void opened(const struct stat& status) {
    opened_ = status;
    if (!writes_) readLimit_ = status.st_size;
  }

  // A second close does nothing, so shutdown code may close whatever it holds.
  void close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // Linux has released the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) throwPosixError(name_);
  }

 private:
  int openFd() const {
    if (fd_ < 0) throw RunError{kBadFileNumber, name_};
    return fd_;
  }

  // The operation must fit the way the file was opened.
  void require(bool allowed) const {
    openFd();
    if (!allowed) throw RunError{kBadFileMode, name_};
  }

  // One write(2) after another until all bytes are written.
  void writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        throwPosixError(name_);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // The next block replaces the one read; a CR that ended the last one takes
  // the LF at the front of this one with it.
  void fillBuffer() {
    buffer_.resize(kInputBlock);
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(kInputBlock, readLimit_ - bytesRead_));
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), wanted);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      buffer_.clear();
      position_ = 0;
      throwPosixError(name_);
    }
    buffer_.resize(static_cast<std::size_t>(got));
    bytesRead_ += got;
    const std::size_t endOfText = buffer_.find(kEndOfText);
    if (endOfText != std::string::npos) buffer_.resize(endOfText);
    endOfInput_ = got == 0 || endOfText != std::string::npos;
    position_ = lineFeedDue_ && !buffer_.empty() && buffer_.front() == '\n' ? 1 : 0;
    lineFeedDue_ = false;
  }

  int fd_;
  std::string name_;  // the DOS name it was opened by, for its failures
  OpenMode mode_;
  bool reads_;
  bool writes_;
  struct stat opened_ {};
  std::int64_t readLimit_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t bytesRead_ = 0;  // Input: by fillBuffer
  std::string buffer_;  // Input: the last block read, not yet returned from position_ on
  std::size_t position_ = 0;
  bool endOfInput_ = false;
  bool lineFeedDue_ = false;  // the last line ended with the CR that ended the block
};

Sharing sharingOf(OpenMode mode, Share share, Access access) {
  switch (mode) {
    case OpenMode::Input:
      return {true, false, share};
    case OpenMode::Output:
    case OpenMode::Append:
      return {false, true, share};
    case OpenMode::Binary:
      break;
  }
  return {access != Access::Write, access != Access::Read, share};
}

// Read locks need a descriptor open for reading, so every writing open is
// O_RDWR; only writing opens create a missing file. No open follows a link
// as the last component: the file system follows a reader's links itself,
// inside the drive, and a writer's never (someone else may have placed it).
// O_NONBLOCK lets the open of a FIFO or device return at once, so that it can
// be refused.
int openFlags(OpenMode mode, const Sharing& sharing) {
  const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  if (!sharing.writes) return common | O_RDONLY;
  return common | O_RDWR | O_CREAT | (mode == OpenMode::Append ? O_APPEND : 0);
}

}  // namespace

std::unique_ptr<File> openPosixFile(const std::string& name, OpenMode mode, Share share, Access access,
                                   int directory, const std::string& dosName, const FileCheck& check) {
  const std::string& shown = dosName.empty() ? name : dosName;
  const Sharing sharing = sharingOf(mode, share, access);
  // A checked open is of a file that is there: none is made in its place.
  const int flags = openFlags(mode, sharing) & (check ? ~O_CREAT : ~0);
  const int fd = ::openat(directory, name.c_str(), flags, 0666);
  if (fd < 0) throwPosixError(shown);
  auto file = std::make_unique<PosixFile>(fd, shown, mode, sharing);
  struct stat status;
  if (::fstat(fd, &status) != 0) throwPosixError(shown);
  // A directory, FIFO, device or socket is no file the program can read or
  // rewrite: a FIFO would block the run while the mailer is frozen.
  if (!S_ISREG(status.st_mode)) {
    throw RunError{.number = kFileAccessError, .file = shown, .reason = notARegularFile(status.st_mode)};
  }
  if (status.st_nlink > 1 && !hardLinkedMayBeOpened(sharing.writes, status.st_mode, runsAsRoot())) {
    throw RunError{.number = kFileAccessError, .file = shown, .reason = "it has a second name (a hard link)"};
  }
  if (check) check(status);
  file->opened(status);
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) throwPosixError(shown);
  claimSharing(fd, sharing, shown);
  if (mode == OpenMode::Output && ::ftruncate(fd, 0) != 0) throwPosixError(shown);
  return file;
}

}  // namespace korvane
