#pragma once

// A walk from a drive's POSIX directory down to a file, one component at a
// time through directory descriptors. The program often runs as root on
// directories other users can write: a symbolic link on the way may lead
// anywhere inside the drive (a sysop's own links keep working), never
// outside it, and what the walk checked is what the caller then opens
// (openat on the walk's directory), so nothing can be swapped in between.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Owns a file descriptor; closes it when the last holder goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Why a walk could not go on.
enum class WalkStop {
  None,
  Missing,      // an entry on the way does not exist or is no directory
  Leaves,       // a link leads outside the drive (or ".." above its directory)
  ForeignLink,  // a link that linkMayBeFollowed refuses
  Failed,       // the system failed (an I/O error, no descriptor left): failure() says how
  Denied,       // a directory on the way may not be searched (EACCES, EPERM)
};

class DriveWalk {
 public:
  // Starts in the drive's directory, given as mapped and with its links
  // resolved (an absolute link may name it either way). Stops as Missing when
  // that directory cannot be opened.
  DriveWalk(const std::string& root, const std::string& canonicalRoot);

  // Enters the entry of the current directory (".." goes up one level; a link
  // is followed where it stays inside the drive). False when the walk stops.
  bool enter(const std::string& name);
  // The name, in the directory the walk then stands in, of what the entry of
  // the current directory finally points at: the entry itself unless it is a
  // symbolic link, whose target is followed (links in it too) inside the
  // drive. Nothing when the walk stops.
  std::optional<std::string> follow(const std::string& name);

  // The directory the walk stands in (an O_PATH descriptor).
  int directory() const { return stack_.back()->fd(); }
  WalkStop stop() const { return stop_; }
  // Why a link stopped the walk, for the log (empty for a missing entry).
  const std::string& why() const { return why_; }
  // The errno of the failure that stopped a Failed walk.
  int failure() const { return failure_; }

 private:
  bool walkTarget(const std::string& target, std::string& last);
  bool halt(WalkStop stop, std::string why = {});
  // Stops after a call failed with the errno: Failed for a failure of the
  // system, else Missing.
  bool haltAfter(int error);

  std::vector<std::string> rootParts_;
  std::vector<std::string> canonicalParts_;
  bool rootIsSlash_;
  // The directories from the drive's one down to the current one; a copy of a
  // walk shares them.
  std::vector<std::shared_ptr<const Descriptor>> stack_;
  int linksFollowed_ = 0;
  std::string currentLink_;  // the link whose target is being walked, for the log
  WalkStop stop_ = WalkStop::None;
  std::string why_;
  int failure_ = 0;
};

}  // namespace korvane
