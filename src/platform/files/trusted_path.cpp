#include "platform/files/trusted_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/ownership.h"
#include "platform/files/posix_error.h"

namespace korvane {

namespace {

// Far deeper than any real path; a loop of mounts must not hang the run.
constexpr int kDeepestPath = 1000;

// The directory `up` levels above the one open as directory ("." for 0).
std::string upwards(int up) {
  std::string path = ".";
  for (int level = 0; level < up; ++level) path += "/..";
  return path;
}

struct stat statusOf(int directory, const std::string& path, const std::string& dosPath) {
  struct stat status;
  if (::fstatat(directory, path.c_str(), &status, 0) != 0) throwPosixError(dosPath, true);
  return status;
}

// The path of the directory `up` levels above the one open as directory, for
// the message only: the checks never use it.
std::string nameOf(int directory, int up) {
  std::string path(4096, '\0');
  const std::string link = "/proc/self/fd/" + std::to_string(directory);
  const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
  if (length <= 0) return upwards(up) + " of its directory";
  path.resize(static_cast<std::size_t>(length));
  for (int level = 0; level < up; ++level) path.erase(std::max<std::size_t>(path.rfind('/'), 1));
  return path;
}

}  // namespace

// Each directory is looked at by a path of ".." from the descriptor: no
// further descriptor is taken, so that a run near its descriptor limit fails
// where it opens its files, not here.
std::string untrustedDirectoriesReason(int directory, const std::string& dosPath) {
  struct stat status = statusOf(directory, upwards(0), dosPath);
  for (int up = 0; up < kDeepestPath; ++up) {
    const std::string named = up == 0 ? "its directory" : "the directory " + nameOf(directory, up) + " on its path";
    std::string why = untrustedDirectoryReason({status.st_uid, status.st_mode}, named);
    if (!why.empty()) return why;
    const struct stat parent = statusOf(directory, upwards(up + 1), dosPath);
    if (parent.st_dev == status.st_dev && parent.st_ino == status.st_ino) return {};  // "/"
    status = parent;
  }
  return "its path is deeper than " + std::to_string(kDeepestPath) + " directories";
}

}  // namespace korvane
