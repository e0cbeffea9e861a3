/*
 * Maps DOS paths onto host directories through a table of drive letters, each bound to a host
 * root, and keeps a current directory per drive as a list of components below its root. Every
 * operation first calls resolve. It joins the path to the current directory unless the path is
 * rooted, then looks up each component on disk, and sets a flag when a directory on the way is
 * missing. Operations then refuse wildcards (and, for files, empty names), check that flag and
 * call the host. The constructor must find the start directory on some drive; dosPathOf maps a
 * host path back with the same longest-root search.
 */
#include "platform/posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_name.h"
#include "platform/dos_path.h"
#include "platform/posix_directory.h"
#include "platform/posix_error.h"
#include "platform/posix_file.h"
#include "platform/posix_lock.h"
#include "platform/run_error.h"
#include "platform/share_lock.h"

namespace korvane {

namespace {


// Closes the descriptor it holds when it goes out of scope; a negative fd, as from a failed open,
// is left alone.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Files are opened, deleted and created by exact names only.
void refuseWildcards(const std::string& dosPath) {
  if (hasWildcard(dosPath)) throw RunError{kBadFileName};
}

// A file is opened or deleted by a name; an empty one would name the current
// directory.
void requireFileName(const std::string& dosPath) {
  refuseWildcards(dosPath);
  if (dosPath.empty()) throw RunError{kBadFileName};
}

// Joins components with backslashes, with none leading or trailing; an empty list gives an empty
// string, so a drive root reads as "C:\" in currentDirectory.
std::string joinDos(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& component : components) {
    if (!text.empty()) text += '\\';
    text += component;
  }
  return text;
}

// Since stat follows links, a dangling link or a missing entry gives false, and a link to a file
// counts as a file.
bool isFile(const std::string& posixPath) {
  struct stat status;
  return ::stat(posixPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// As under DOS SHARE, a file another open holds cannot be deleted or
// renamed (Linux would unlink it and leave the holder writing into a nameless
// file).
void refuseWhenHeld(const std::string& posixPath) {
  // O_NOFOLLOW makes the probe fail on a symbolic link, so a link itself is never found held; a
  // probe that cannot open the file refuses nothing.
  const Descriptor probe{::open(posixPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW)};
  if (probe.fd >= 0 && openElsewhere(probe.fd)) throw RunError{kRecordLocked};
}

}  // namespace

struct PosixFileSystem::Resolved {
  char drive;
  std::vector<std::string> components;  // below the drive root; found ones as the system lists them
  // The full host path: the drive root with each resolved component joined on.
  std::string posix;
  bool directoryMissing;  // a directory on the way (or the drive root) does not exist
};

// Each root is normalised and also kept with its links resolved, falling back to the written form
// when weakly_canonical fails; every drive starts at its root, then the drive holding the start
// directory becomes current, at that directory.
PosixFileSystem::PosixFileSystem(DriveMap drives, const std::string& posixStartDirectory)
    : drives_(std::move(drives)) {
  for (auto& [letter, root] : drives_) {
    root = normalPosixDirectory(root);
    std::error_code failed;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(root, failed);
    canonicalDrives_[letter] = failed ? root : normalPosixDirectory(canonical.string());
    currentDirectories_[letter] = {};
  }
  const auto start = driveHolding(posixStartDirectory);
  if (!start) {
    std::string map;
    // Lists the drive map as "C=/a;D=/b" for the message.
    for (const auto& [letter, root] : drives_) map += (map.empty() ? "" : ";") + std::string(1, letter) + "=" + root;
    throw std::invalid_argument("the current directory " + posixStartDirectory +
                                " lies on no drive of KORVANE_DRIVES (" + map + ")");
  }
  currentDrive_ = start->first;
  currentDirectories_[start->first] = start->second;
}

// The given spelling of a component is looked up only when it differs from its DOS stored form;
// whichever is found replaces the name with the spelling the directory lists, and an unfound name
// is kept in stored form so that a new file gets that name.
PosixFileSystem::Resolved PosixFileSystem::resolve(const std::string& dosPath) {
  const DosPath path = parseDosPath(dosPath);
  const char drive = path.drive != 0 ? path.drive : currentDrive_;
  const auto root = drives_.find(drive);
  if (root == drives_.end()) throw RunError{kDeviceUnavailable};
  const std::vector<std::string> wanted = appendComponents(
      path.rooted ? std::vector<std::string>{} : currentDirectories_.at(drive), path.components);
  // directoryMissing starts true when the drive root itself is no directory; from then on no
  // lookups are made.
  Resolved resolved{drive, {}, root->second, !isPosixDirectory(root->second)};
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // An entry spelt as given is taken first (Linux names may end in a
    // point or a blank); else the name as DOS stores it.
    std::string name = dosStoredName(wanted[i]);
    if (!resolved.directoryMissing) {
      auto found = name == wanted[i] ? std::nullopt : findEntry(resolved.posix, wanted[i]);
      if (!found) found = findEntry(resolved.posix, name);
      if (found) name = *found;
    }
    resolved.posix = joinPosixPath(resolved.posix, {name});
    resolved.components.push_back(std::move(name));
    // Only the components before the last must be directories; the last may be a file or may not
    // exist yet, as for open or createDirectory.
    if (i + 1 < wanted.size() && !resolved.directoryMissing) {
      resolved.directoryMissing = !isPosixDirectory(resolved.posix);
    }
  }
  return resolved;
}

// Among the drives whose root holds the path, the longest root wins: with C=/srv and D=/srv/data,
// /srv/data/x lies on D, not C. The map as written is searched first, the canonical one only when
// it finds nothing.
std::optional<std::pair<char, std::vector<std::string>>> PosixFileSystem::driveHolding(
    const std::string& posixPath) {
  const std::string normal = normalPosixDirectory(posixPath);
  std::error_code failed;
  const std::string canonical = normalPosixDirectory(std::filesystem::weakly_canonical(normal, failed).string());
  // The map as written first; with links resolved as a fallback (getcwd reports those).
  const std::pair<const DriveMap*, std::string> views[] = {{&drives_, normal}, {&canonicalDrives_, canonical}};
  for (const auto& [drives, path] : views) {
    std::optional<std::pair<char, std::vector<std::string>>> best;
    std::size_t bestLength = 0;
    for (const auto& [letter, root] : *drives) {
      auto below = componentsBelow(root, path);
      if (below && (!best || root.size() > bestLength)) {
        best.emplace(letter, std::move(*below));
        bestLength = root.size();
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

std::string PosixFileSystem::currentDirectory() {
  return std::string(1, currentDrive_) + ":\\" + joinDos(currentDirectories_.at(currentDrive_));
}

void PosixFileSystem::changeDrive(const std::string& drive) {
  // A single letter names a drive; a path without "X:" lies on the current one.
  const char letter = parseDosPath(drive.size() == 1 ? drive + ":" : drive).drive;
  if (letter == 0) return;
  if (drives_.count(letter) == 0) throw RunError{kDeviceUnavailable};
  currentDrive_ = letter;
}

void PosixFileSystem::changeDirectory(const std::string& dosPath) {
  // An empty path would resolve to the current directory itself, so it is refused here.
  if (dosPath.empty()) throw RunError{kPathNotFound};
  Resolved resolved = resolve(dosPath);
  // The directory is set for the drive named in the path, not the current drive, as with a DOS CD
  // to another drive; it is stored as spelt on disk.
  if (resolved.directoryMissing || !isPosixDirectory(resolved.posix)) throw RunError{kPathNotFound};
  currentDirectories_[resolved.drive] = std::move(resolved.components);
}

bool PosixFileSystem::fileExists(const std::string& dosPath) {
  const Resolved resolved = resolve(dosPath);
  return !resolved.directoryMissing && isFile(resolved.posix);
}

struct PosixFileSystem::Search {
  std::string directory;  // as given, with its trailing backslash
  std::string name;
  std::vector<DirectoryEntry> entries;
};

// An empty name part (an empty pattern or one ending in a backslash) or a missing directory gives
// no search, which the callers turn into no matches.
std::optional<PosixFileSystem::Search> PosixFileSystem::entriesFor(const std::string& dosPattern) {
  Search search;
  search.directory = directoryPart(dosPattern);
  search.name = dosPattern.substr(search.directory.size());
  if (search.name.empty()) return std::nullopt;
  const Resolved resolved = resolve(search.directory);
  if (resolved.directoryMissing) return std::nullopt;
  search.entries = listDirectory(resolved.posix);
  return search;
}

std::string PosixFileSystem::findFirst(const std::string& pattern) {
  const std::optional<Search> search = entriesFor(pattern);
  if (!search) return {};
  std::string first;
  for (const DirectoryEntry& entry : search->entries) {
    // Keeps the smallest matching name by byte order, so the result does not depend on the order
    // of the directory listing; directories never match, and no match gives an empty string.
    if (!entry.isDirectory && matchesWildcard(search->name, entry.name) && (first.empty() || entry.name < first)) {
      first = entry.name;
    }
  }
  return first;
}

std::vector<std::string> PosixFileSystem::findAll(const std::string& pattern) {
  const std::optional<Search> search = entriesFor(pattern);
  if (!search) return {};
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : search->entries) {
    if (!entry.isDirectory && matchesWildcard(search->name, entry.name)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<File> PosixFileSystem::open(const std::string& dosPath, OpenMode mode, Share share,
                                           Access access) {
  requireFileName(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing) throw RunError{kPathNotFound};
  return openPosixFile(resolved.posix, mode, share, access);
}

void PosixFileSystem::removeFile(const std::string& dosPath) {
  requireFileName(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing) throw RunError{kPathNotFound};
  struct stat status;
  if (::lstat(resolved.posix.c_str(), &status) != 0) throwPosixError();
  // lstat rather than stat: a link to a directory is a link and may be deleted; only a real
  // directory is refused, with the number mapped from EISDIR.
  if (S_ISDIR(status.st_mode)) throw RunError{errorNumberForErrno(EISDIR, false)};
  // A link is deleted itself; what it points at is neither opened nor touched.
  refuseWhenHeld(resolved.posix);
  if (::unlink(resolved.posix.c_str()) != 0) throwPosixError();
}

void PosixFileSystem::renameFile(const std::string& from, const std::string& to) {
  requireFileName(from);
  requireFileName(to);
  const Resolved source = resolve(from);
  const Resolved target = resolve(to);
  if (source.directoryMissing || target.directoryMissing) throw RunError{kPathNotFound};
  struct stat status;
  if (::lstat(source.posix.c_str(), &status) != 0) throwPosixError();
  if (S_ISDIR(status.st_mode)) throw RunError{errorNumberForErrno(EISDIR, false)};
  refuseWhenHeld(source.posix);
  // The target is checked only when it exists, since rename would replace it: an existing
  // directory or a held file is not overwritten.
  if (::lstat(target.posix.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) throw RunError{errorNumberForErrno(EISDIR, false)};
    refuseWhenHeld(target.posix);
  }
  if (::rename(source.posix.c_str(), target.posix.c_str()) != 0) throwPosixError();
}

std::unique_ptr<FileLock> PosixFileSystem::lockFile(const std::string& dosPath) {
  requireFileName(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing) throw RunError{kPathNotFound};
  return lockPosixFile(resolved.posix);
}

std::unique_ptr<FileLock> PosixFileSystem::lockDirectory(const std::string& dosPath) {
  // Unlike lockFile, an empty path is allowed here and locks the current directory.
  refuseWildcards(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing) throw RunError{kPathNotFound};
  return lockPosixDirectory(resolved.posix);
}

void PosixFileSystem::createDirectory(const std::string& dosPath) {
  refuseWildcards(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing) throw RunError{kPathNotFound};
  if (::mkdir(resolved.posix.c_str(), 0777) != 0) throwPosixError(true);
}

// The directoryMissing flag is not checked, so a host path comes back even when a directory on the
// way does not exist.
std::string PosixFileSystem::posixPath(const std::string& dosPath) { return resolve(dosPath).posix; }

std::string PosixFileSystem::dosPathOf(const std::string& posixPath) {
  // Only absolute host paths are taken; a relative one is refused rather than read against the
  // process's working directory.
  if (posixPath.empty() || posixPath[0] != '/') throw RunError{kPathNotFound};
  const auto held = driveHolding(posixPath);
  if (!held) throw RunError{kPathNotFound};
  return std::string(1, held->first) + ":\\" + joinDos(held->second);
}

}  // namespace korvane
