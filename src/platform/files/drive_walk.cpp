/*
 * Walks a drive one component at a time through O_PATH descriptors, so symbolic links are resolved
 * here and checked against the drive and ownership rules before anything is opened. enter pushes
 * one descriptor per directory and pops one on "..". follow reads a link and walks its target
 * through walkTarget, which calls enter and follow again; currentLink_ and linksFollowed_ carry
 * state across that recursion. A stop sticks: halt records it, and every later enter or follow
 * returns at once.
 */
#include "platform/files/drive_walk.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/ownership.h"
#include "platform/files/posix_error.h"

namespace korvane {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMostLinks = 40;

// The parts of a POSIX path; empty ones and "." dropped, ".." kept.
std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool startsWith(const std::vector<std::string>& parts, const std::vector<std::string>& prefix) {
  return parts.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), parts.begin());
}

std::optional<std::string> linkTarget(int directory, const std::string& name) {
  // Starts with 256 bytes and doubles while readlinkat fills the buffer, since a full buffer may
  // mean the target was cut short.
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlinkat(directory, name.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

DriveWalk::DriveWalk(const std::string& root, const std::string& canonicalRoot)
    : rootParts_(partsOf(root)), canonicalParts_(partsOf(canonicalRoot)), rootIsSlash_(rootParts_.empty()) {
  const int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // errno is saved at once, before the allocation below can touch it.
  const int error = errno;
  // Pushed even when the open failed, so stack_ is never empty and directory() always has an
  // entry; the stop makes later calls return early.
  stack_.push_back(std::make_shared<const Descriptor>(fd));
  if (fd < 0) haltAfter(error);
}

bool DriveWalk::halt(WalkStop stop, std::string why) {
  stop_ = stop;
  why_ = std::move(why);
  return false;
}

bool DriveWalk::haltAfter(int error) {
  // Permission errors become Denied, errors systemFailure does not count become Missing, and only
  // the rest keep their errno as Failed.
  if (error == EACCES || error == EPERM) return halt(WalkStop::Denied);
  if (!systemFailure(error)) return halt(WalkStop::Missing);
  failure_ = error;
  return halt(WalkStop::Failed);
}

bool DriveWalk::enter(const std::string& name) {
  if (stop_ != WalkStop::None) return false;
  if (name == ".") return true;
  if (name == "..") {
    // Above the drive's directory lies another's; "/" is its own parent.
    if (stack_.size() > 1) {
      stack_.pop_back();
    } else if (!rootIsSlash_) {
      return halt(WalkStop::Leaves, currentLink_.empty() ? ".. leads outside the drive"
                                                        : "link " + currentLink_ + " leads outside the drive");
    }
    return true;
  }
  const std::optional<std::string> reached = follow(name);
  if (!reached) return false;
  if (*reached == ".") return true;
  // reached was seen as no link; O_NOFOLLOW makes the open fail rather than follow a link swapped
  // in since.
  const int fd = ::openat(directory(), reached->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return haltAfter(errno);
  stack_.push_back(std::make_shared<const Descriptor>(fd));
  return true;
}

std::optional<std::string> DriveWalk::follow(const std::string& name) {
  if (stop_ != WalkStop::None) return std::nullopt;
  struct stat entry;
  // An entry that is merely absent is no stop here: its name comes back unchanged and the caller's
  // open reports it.
  if (::fstatat(directory(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    if (systemFailure(errno)) {
      haltAfter(errno);
      return std::nullopt;
    }
    return name;
  }
  if (!S_ISLNK(entry.st_mode)) return name;
  const std::optional<std::string> target = linkTarget(directory(), name);
  if (!target) {
    haltAfter(errno);
    return std::nullopt;
  }
  // Counts every link of the whole walk, not of one target, so a link to itself stops as Missing
  // once the count passes kMostLinks.
  if (++linksFollowed_ > kMostLinks) {
    halt(WalkStop::Missing);
    return std::nullopt;
  }
  // While the target is walked, currentLink_ names this link for Leaves messages; it is restored
  // after, so an outer link's name is used again.
  const std::string outerLink = currentLink_;
  currentLink_ = name;
  std::string last;
  const bool walked = walkTarget(*target, last);
  currentLink_ = outerLink;
  if (!walked) return std::nullopt;
  // The target's last part may itself be a link (a link to a link); follow resolves it in the
  // directory walkTarget reached.
  const std::optional<std::string> reached = follow(last);
  if (!reached) return std::nullopt;
  struct stat found;
  // Both stats skip links, so the owner of the link is compared with the owner of what finally
  // stands there.
  if (::fstatat(directory(), reached->c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
    haltAfter(errno);
    return std::nullopt;
  }
  if (!linkMayBeFollowed(entry.st_uid, found.st_uid, ::geteuid())) {
    halt(WalkStop::ForeignLink, "link " + name + " belongs to " + userName(entry.st_uid) +
                                    ", what it points at to " + userName(found.st_uid));
    return std::nullopt;
  }
  return reached;
}

// Walks to the directory holding the target's last part, which is returned
// in last ("." when the target names a directory by "." or "..").
bool DriveWalk::walkTarget(const std::string& target, std::string& last) {
  std::vector<std::string> parts = partsOf(target);
  // An absolute target must lie under the drive by its mapped or its resolved path. That prefix is
  // stripped and the walk restarts at the drive's directory: with root /srv/fido,
  // "/srv/fido/nl/list" leaves nl and list.
  if (!target.empty() && target.front() == '/') {
    const std::vector<std::string>* root = startsWith(parts, rootParts_)        ? &rootParts_
                                           : startsWith(parts, canonicalParts_) ? &canonicalParts_
                                                                                : nullptr;
    if (root == nullptr) return halt(WalkStop::Leaves, "link " + currentLink_ + " leads outside the drive");
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(root->size()));
    stack_.resize(1);
  }
  // A target of nothing but the drive, or of ".", leaves "." for the directory the walk stands in.
  last = parts.empty() ? "." : parts.back();
  if (!parts.empty()) parts.pop_back();
  for (const std::string& part : parts) {
    if (!enter(part)) return false;
  }
  // A final ".." is entered so that the result names the directory the walk then stands in, as
  // ".".
  if (last == "..") {
    if (!enter(last)) return false;
    last = ".";
  }
  return true;
}

}  // namespace korvane
