/*
 * Decides, from user ids and mode bits, whether a run may trust a configuration file or directory,
 * follow a link, open a file with a second name, or pass a file's ownership to its replacement.
 * Each check depends only on its arguments, except runsAsRoot and userName, which ask the system.
 * A reason returned as text means refused, and empty means allowed.
 */
#include "platform/files/ownership.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

bool runsAsRoot() { return ::geteuid() == 0; }

std::string untrustedFileReason(const Ownership& file) {
  if (file.owner != 0) return "it belongs to " + userName(file.owner) + ", not to root";
  if ((file.mode & (S_IWGRP | S_IWOTH)) != 0) return "users other than root may write it";
  return {};
}

std::string untrustedDirectoryReason(const Ownership& directory, const std::string& named) {
  if (directory.owner != 0) return named + " belongs to " + userName(directory.owner) + ", not to root";
  // The sticky bit excuses write access for group or others: 01777 passes, but 0777 does not.
  if ((directory.mode & (S_IWGRP | S_IWOTH)) != 0 && (directory.mode & S_ISVTX) == 0) {
    return "users other than root may write " + named;
  }
  return {};
}

bool linkMayBeFollowed(uid_t linkOwner, uid_t targetOwner, uid_t runningUser) {
  return linkOwner == runningUser || linkOwner == 0 || linkOwner == targetOwner;
}

bool hardLinkedMayBeOpened(bool writes, mode_t mode, bool asRoot) {
  return !writes && (!asRoot || (mode & S_IROTH) != 0);
}

bool mayPassOwnership(uid_t fileOwner, uid_t directoryOwner, bool asRoot) {
  return !asRoot || fileOwner == 0 || fileOwner == directoryOwner;
}

std::string userName(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry != nullptr ? entry->pw_name : "user " + std::to_string(user);
}

}  // namespace korvane
