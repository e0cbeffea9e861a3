#pragma once

// The ownership rules of the files and links a run meets, all of them: the
// walk, the opens, the replacement of a file and the configuration files ask
// here. The program often runs as root on directories that the FidoNet user
// or group can write: what someone else placed there must not steer root's
// reads and writes.

#include <string>

#include <sys/types.h>

namespace korvane {

struct Ownership {
  uid_t owner;
  mode_t mode;
};

// Whether this is root's run: the rules for root below bind it.
bool runsAsRoot();

// Why a run as root may not use the configuration file, or empty when it
// may: root must own it, and neither group nor others may write it.
std::string untrustedFileReason(const Ownership& file);
// Why a run as root may not trust a directory on the path of a configuration
// file (named in the reason as `named`: "its directory"), or empty: root must
// own it, and neither group nor others may write it unless it is sticky (as
// /tmp is: there only a file's owner may remove or replace it). Applied to
// every directory from the file's up to "/", it is the rule sshd applies to
// authorized_keys: whoever may replace a directory on the way may replace the
// file.
std::string untrustedDirectoryReason(const Ownership& directory, const std::string& named);

// A rule in the manner of the kernel's protected_symlinks: a link is followed
// only when it belongs to the running user, to root, or to the owner of what
// it points at. Unlike the kernel's rule it holds for every link, not only in
// sticky world-writable directories, and it compares the link's owner with
// its target's owner rather than its directory's.
bool linkMayBeFollowed(uid_t linkOwner, uid_t targetOwner, uid_t runningUser);

// A file with a second name (a hard link) may lie anywhere on the file
// system: writing through it would change a file outside the node's own.
// Where the kernel lets anyone link any file (fs.protected_hardlinks 0), it
// may be another's secret too: root reads one only where everyone may. So a
// file of more than one name is opened only for reading, and by root only
// when others may read it.
bool hardLinkedMayBeOpened(bool writes, mode_t mode, bool asRoot);

// Run as root, a file being replaced passes its owner and mode to its
// replacement only when it belongs to root or to its directory's owner:
// anything else (as the kernel's protected_regular sees files in sticky
// directories) is a file another user planted, and taking its owner over
// would hand that user the new file.
bool mayPassOwnership(uid_t fileOwner, uid_t directoryOwner, bool asRoot);

// The user's login name, else "user N".
std::string userName(uid_t user);

}  // namespace korvane
