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
// may: root must own the file and its directory, and neither group nor others
// may write the file, nor the directory unless it is sticky (as /tmp is:
// there only a file's owner may remove or replace it). The rule sshd applies
// to authorized_keys.
std::string untrustedReason(const Ownership& file, const Ownership& directory);

// The rule of the kernel's protected_symlinks: a link is followed only when
// it belongs to the running user or root, or to the owner of what it points
// at.
bool linkMayBeFollowed(uid_t linkOwner, uid_t targetOwner, uid_t runningUser);

// The user's login name, else "user N".
std::string userName(uid_t user);

}  // namespace korvane
