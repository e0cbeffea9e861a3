#include "platform/files/share_lock.h"

#include <cerrno>

#include <fcntl.h>

#include "platform/files/posix_error.h"
#include "platform/run_error.h"

namespace korvane {

namespace {

enum Marker { ReadAccess, WriteAccess, DenyRead, DenyWrite };

// Far past any file a pointlist system will meet, and still a valid offset.
constexpr off_t kMarkerBase = off_t{1} << 62;

struct flock markerRange(Marker marker, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = kMarkerBase + marker;
  range.l_len = 1;
  return range;
}

bool lockingUnsupported(int error) { return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP; }

// False when the file system keeps no such locks; the open then goes ahead
// unshared rather than failing on every file of that mount.
bool holdMarker(int fd, Marker marker, const std::string& file) {
  struct flock range = markerRange(marker, F_RDLCK);
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) throw RunError{kRecordLocked, file};  // a foreign whole-file write lock
  if (lockingUnsupported(errno)) return false;
  throwPosixError(file);
}

// The own open file description never conflicts with itself.
bool heldByAnother(int fd, Marker marker, const std::string& file) {
  struct flock range = markerRange(marker, F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &range) != 0) {
    if (lockingUnsupported(errno)) return false;
    throwPosixError(file);
  }
  return range.l_type != F_UNLCK;
}

}  // namespace

void claimSharing(int fd, const Sharing& sharing, const std::string& file) {
  if (sharing.share == Share::Unclaimed) return;
  const bool deniesRead = sharing.share == Share::DenyReadWrite;
  const bool deniesWrite = sharing.share != Share::DenyNone;
  const struct {
    bool applies;
    Marker own;
    Marker conflicting;
  } claims[] = {
      {sharing.reads, ReadAccess, DenyRead},
      {sharing.writes, WriteAccess, DenyWrite},
      {deniesRead, DenyRead, ReadAccess},
      {deniesWrite, DenyWrite, WriteAccess},
  };
  for (const auto& claim : claims) {
    if (claim.applies && !holdMarker(fd, claim.own, file)) return;
  }
  for (const auto& claim : claims) {
    if (claim.applies && heldByAnother(fd, claim.conflicting, file)) throw RunError{kRecordLocked, file};
  }
}

bool openElsewhere(int fd, const std::string& file) {
  return heldByAnother(fd, ReadAccess, file) || heldByAnother(fd, WriteAccess, file);
}

}  // namespace korvane
