#pragma once

// The ownership rules of the files and links a run meets. The program often
// runs as root on directories that the FidoNet user or group can write: what
// someone else placed there must not steer root's reads and writes.

#include <string>

#include <sys/types.h>

namespace korvane {

struct Ownership {
  uid_t owner;
  mode_t mode;
};

// Why a run as root may not use the configuration file, or empty when it
// may. A trust rule in the manner of sshd's safe_path (its StrictModes check):
// root must own the file and its directory, and neither group nor others may
// write the file, nor the directory unless it is sticky (as /tmp is: there
// only a file's owner may remove or replace it). Unlike safe_path, only the
// file's own directory is looked at, not every directory above it.
std::string untrustedReason(const Ownership& file, const Ownership& directory);

// A rule in the manner of the kernel's protected_symlinks: a link is followed
// only when it belongs to the running user, to root, or to the owner of what
// it points at. Unlike the kernel's rule it holds for every link, not only in
// sticky world-writable directories, and it compares the link's owner with
// its target's owner rather than its directory's.
bool linkMayBeFollowed(uid_t linkOwner, uid_t targetOwner, uid_t runningUser);

// The user's login name, else "user N".
std::string userName(uid_t user);

}  // namespace korvane
