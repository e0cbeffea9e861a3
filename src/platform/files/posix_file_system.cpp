#include "platform/files/posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <ctime>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_name.h"
#include "platform/files/dos_path.h"
#include "platform/files/ownership.h"
#include "platform/files/posix_directory.h"
#include "platform/files/posix_error.h"
#include "platform/files/posix_file.h"
#include "platform/files/posix_lock.h"
#include "platform/run_error.h"
#include "platform/files/share_lock.h"

namespace korvane {

namespace {

// Files are opened, deleted and created by exact names only.
void refuseWildcards(const std::string& dosPath) {
  if (hasWildcard(dosPath)) throw RunError{kBadFileName, dosPath};
}

// A file is opened or deleted by a name; an empty one would name the current
// directory.
void requireFileName(const std::string& dosPath) {
  refuseWildcards(dosPath);
  if (dosPath.empty()) throw RunError{kBadFileName, dosPath};
}

std::string joinDos(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& component : components) {
    if (!text.empty()) text += '\\';
    text += component;
  }
  return text;
}

// As under DOS SHARE, a file another open holds cannot be deleted or
// renamed (Linux would unlink it and leave the holder writing into a nameless
// file).
void refuseWhenHeld(int directory, const std::string& name, const std::string& dosPath) {
  const Descriptor probe{::openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW)};
  if (probe.fd() >= 0 && openElsewhere(probe.fd(), dosPath)) throw RunError{kRecordLocked, dosPath};
}

// The entry itself, a link not followed; nothing when it is missing.
std::optional<struct stat> entryStatus(int directory, const std::string& name) {
  struct stat status;
  if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return status;
}

bool writes(OpenMode mode, Access access) {
  return mode != OpenMode::Input && (mode != OpenMode::Binary || access != Access::Read);
}

// The replacing file takes over the permissions, owner and group of the
// replaced one (a new one gets 0644 less the umask); the special bits are not
// carried over. What the process may not set (another's group, say) stays.
void takeOver(int directory, const std::string& name, const std::optional<struct stat>& replaced,
              const std::string& dosPath) {
  const Descriptor file{::openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW)};
  if (file.fd() < 0) throwPosixError(dosPath);
  mode_t mode;
  if (replaced && S_ISREG(replaced->st_mode)) {
    if (::fchown(file.fd(), replaced->st_uid, replaced->st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(file.fd(), static_cast<uid_t>(-1), replaced->st_gid);
    }
    mode = replaced->st_mode & 0777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0644 & ~mask;
  }
  if (::fchmod(file.fd(), mode) != 0) throwPosixError(dosPath);
}

}  // namespace

struct PosixFileSystem::Resolved {
  char drive;
  std::vector<std::string> components;  // below the drive root; found ones as the system lists them
  std::string posix;                    // the POSIX path as named, for messages
  DriveWalk walk;                       // stands in the directory holding the last component
  std::string entry;                    // the last component ("." for the drive's root)
  // A directory on the way (or the drive root) is missing, or a link on the
  // way was refused.
  bool directoryMissing() const { return walk.stop() != WalkStop::None; }
};

PosixFileSystem::PosixFileSystem(DriveMap drives, const std::string& posixStartDirectory, Start start)
    : drives_(std::move(drives)) {
  for (auto& [letter, root] : drives_) {
    root = normalPosixDirectory(root);
    std::error_code failed;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(root, failed);
    canonicalDrives_[letter] = failed ? root : normalPosixDirectory(canonical.string());
    currentDirectories_[letter] = {};
  }
  const auto held = driveHolding(posixStartDirectory);
  if (!held && start == Start::Anywhere && !drives_.empty()) {
    currentDrive_ = drives_.begin()->first;
    return;
  }
  if (!held) {
    std::string map;
    for (const auto& [letter, root] : drives_) map += (map.empty() ? "" : ";") + std::string(1, letter) + "=" + root;
    throw std::invalid_argument("the current directory " + posixStartDirectory +
                                " lies on no drive of KORVANE_DRIVES (" + map + ")");
  }
  currentDrive_ = held->first;
  currentDirectories_[held->first] = held->second;
}

PosixFileSystem::Resolved PosixFileSystem::resolve(const std::string& dosPath, const std::string& named) {
  const DosPath path = parseDosPath(dosPath);
  const char drive = path.drive != 0 ? path.drive : currentDrive_;
  const auto root = drives_.find(drive);
  if (root == drives_.end()) throw RunError{kDeviceUnavailable, named.empty() ? dosPath : named};
  const std::vector<std::string> wanted = appendComponents(
      path.rooted ? std::vector<std::string>{} : currentDirectories_.at(drive), path.components);
  Resolved resolved{drive, {}, root->second, DriveWalk(root->second, canonicalDrives_.at(drive)), "."};
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // An entry spelt as given is taken first (Linux names may end in a
    // point or a blank); else the name as DOS stores it.
    std::string name = dosStoredName(wanted[i]);
    if (!resolved.directoryMissing()) {
      const int directory = resolved.walk.directory();
      auto found = name == wanted[i] ? std::nullopt : findEntry(directory, wanted[i]);
      if (!found) found = findEntry(directory, name);
      if (found) name = *found;
    }
    resolved.posix = joinPosixPath(resolved.posix, {name});
    resolved.components.push_back(name);
    if (i + 1 < wanted.size()) {
      resolved.walk.enter(name);
    } else {
      resolved.entry = name;
    }
  }
  noteRefusal(dosPath, resolved.walk);
  return resolved;
}

void PosixFileSystem::noteRefusal(const std::string& dosPath, const DriveWalk& walk) {
  if (walk.why().empty()) return;
  const std::string text = dosPath + " taken as missing: " + walk.why();
  if (report_ && reported_.insert(text).second) report_(text);
}

std::string PosixFileSystem::reachFile(Resolved& resolved, const std::string& dosPath) {
  if (resolved.directoryMissing()) throw RunError{kPathNotFound, dosPath};
  const std::optional<std::string> reached = resolved.walk.follow(resolved.entry);
  noteRefusal(dosPath, resolved.walk);
  if (!reached) throw RunError{resolved.walk.stop() == WalkStop::Leaves ? kPathNotFound : kFileNotFound, dosPath};
  return *reached;
}

void PosixFileSystem::reportRefusalsTo(std::function<void(const std::string&)> report) {
  report_ = std::move(report);
  reported_.clear();
}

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
  if (drives_.count(letter) == 0) throw RunError{kDeviceUnavailable, drive};
  currentDrive_ = letter;
}

void PosixFileSystem::changeDirectory(const std::string& dosPath) {
  if (dosPath.empty()) throw RunError{kPathNotFound, dosPath};
  Resolved resolved = resolve(dosPath);
  const bool entered = resolved.walk.enter(resolved.entry);
  noteRefusal(dosPath, resolved.walk);
  if (!entered) throw RunError{kPathNotFound, dosPath};
  currentDirectories_[resolved.drive] = std::move(resolved.components);
}

bool PosixFileSystem::fileExists(const std::string& dosPath) {
  Resolved resolved = resolve(dosPath);
  try {
    const auto status = entryStatus(resolved.walk.directory(), reachFile(resolved, dosPath));
    return status && !S_ISDIR(status->st_mode);
  } catch (const RunError&) {
    return false;
  }
}

bool PosixFileSystem::entryExists(const std::string& dosPath) {
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) return false;
  const auto status = entryStatus(resolved.walk.directory(), resolved.entry);
  return status && !S_ISDIR(status->st_mode);
}

struct PosixFileSystem::Search {
  std::string directory;  // as given, with its trailing backslash
  std::string name;
  std::vector<DirectoryEntry> entries;
};

// A link is listed as what it points at inside the drive; one the walk
// refuses is not listed at all.
std::optional<PosixFileSystem::Search> PosixFileSystem::entriesFor(const std::string& dosPattern) {
  Search search;
  search.directory = directoryPart(dosPattern);
  search.name = dosPattern.substr(search.directory.size());
  if (search.name.empty()) return std::nullopt;
  Resolved resolved = resolve(search.directory, dosPattern);
  const bool entered = resolved.walk.enter(resolved.entry);
  noteRefusal(search.directory, resolved.walk);
  if (!entered) return std::nullopt;
  for (DirectoryEntry& entry : listDirectory(resolved.walk.directory())) {
    if (!matchesWildcard(search.name, entry.name)) continue;
    if (entry.isLink) {
      DriveWalk walk = resolved.walk;
      const std::optional<std::string> reached = walk.follow(entry.name);
      noteRefusal(search.directory + entry.name, walk);
      if (!walk.why().empty()) continue;
      const auto status = reached ? entryStatus(walk.directory(), *reached) : std::nullopt;
      entry.isDirectory = status && S_ISDIR(status->st_mode);
    }
    search.entries.push_back(std::move(entry));
  }
  return search;
}

std::string PosixFileSystem::findFirst(const std::string& pattern) {
  const std::optional<Search> search = entriesFor(pattern);
  if (!search) return {};
  std::string first;
  for (const DirectoryEntry& entry : search->entries) {
    if (!entry.isDirectory && (first.empty() || entry.name < first)) {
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
    if (!entry.isDirectory) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<File> PosixFileSystem::open(const std::string& dosPath, OpenMode mode, Share share,
                                           Access access) {
  requireFileName(dosPath);
  Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) throw RunError{kPathNotFound, dosPath};
  // A reader follows a link inside the drive; a writer never follows one.
  const std::string name = writes(mode, access) ? resolved.entry : reachFile(resolved, dosPath);
  return openPosixFile(name, mode, share, access, resolved.walk.directory(), dosPath);
}

void PosixFileSystem::removeFile(const std::string& dosPath) {
  requireFileName(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) throw RunError{kPathNotFound, dosPath};
  const int directory = resolved.walk.directory();
  const auto status = entryStatus(directory, resolved.entry);
  if (!status) throwPosixError(dosPath);
  if (S_ISDIR(status->st_mode)) throw RunError{kFileAccessError, dosPath};
  // A link is deleted itself; what it points at is neither opened nor touched.
  refuseWhenHeld(directory, resolved.entry, dosPath);
  if (::unlinkat(directory, resolved.entry.c_str(), 0) != 0) throwPosixError(dosPath);
}

struct PosixFileSystem::RenameEnds {
  Resolved source;
  Resolved target;
  int sourceDirectory() const { return source.walk.directory(); }
  int targetDirectory() const { return target.walk.directory(); }
};

// What concerns the file moved names it; the rest names the new name.
PosixFileSystem::RenameEnds PosixFileSystem::renameEnds(const std::string& from, Resolved target,
                                                        const std::string& to) {
  requireFileName(from);
  RenameEnds ends{resolve(from), std::move(target)};
  if (ends.source.directoryMissing()) throw RunError{kPathNotFound, from};
  if (ends.target.directoryMissing()) throw RunError{kPathNotFound, to};
  const auto moved = entryStatus(ends.sourceDirectory(), ends.source.entry);
  if (!moved) throwPosixError(from);
  if (S_ISDIR(moved->st_mode)) throw RunError{kFileAccessError, from};
  refuseWhenHeld(ends.sourceDirectory(), ends.source.entry, from);
  return ends;
}

PosixFileSystem::Resolved PosixFileSystem::resolveNewName(const std::string& dosPath) {
  requireFileName(dosPath);
  const std::string directory(directoryPart(dosPath));
  Resolved resolved = resolve(directory);
  if (!resolved.directoryMissing()) {
    resolved.walk.enter(resolved.entry);
    noteRefusal(directory, resolved.walk);
  }
  resolved.entry = dosStoredName(dosPath.substr(directory.size()));
  resolved.posix = joinPosixPath(resolved.posix, {resolved.entry});
  return resolved;
}

void PosixFileSystem::renameFile(const std::string& from, const std::string& to) {
  requireFileName(to);
  const RenameEnds ends = renameEnds(from, resolve(to), to);
  const auto replaced = entryStatus(ends.targetDirectory(), ends.target.entry);
  if (replaced) {
    if (S_ISDIR(replaced->st_mode)) throw RunError{kFileAccessError, to};
    refuseWhenHeld(ends.targetDirectory(), ends.target.entry, to);
  }
  takeOver(ends.sourceDirectory(), ends.source.entry, replaced, to);
  if (::renameat(ends.sourceDirectory(), ends.source.entry.c_str(), ends.targetDirectory(),
                 ends.target.entry.c_str()) != 0) {
    throwPosixError(to);
  }
}

bool PosixFileSystem::renameToNewName(const std::string& from, const std::string& to) {
  const RenameEnds ends = renameEnds(from, resolveNewName(to), to);
  takeOver(ends.sourceDirectory(), ends.source.entry, std::nullopt, to);
  const char* const source = ends.source.entry.c_str();
  const char* const target = ends.target.entry.c_str();
  if (::renameat2(ends.sourceDirectory(), source, ends.targetDirectory(), target, RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) throwPosixError(to);
  // A file system without RENAME_NOREPLACE (a network share, say): a second
  // name that cannot replace anything, then the first one goes.
  if (::linkat(ends.sourceDirectory(), source, ends.targetDirectory(), target, 0) != 0) {
    if (errno == EEXIST) return false;
    throwPosixError(to);
  }
  if (::unlinkat(ends.sourceDirectory(), source, 0) != 0) throwPosixError(from);
  return true;
}

std::vector<ListedEntry> PosixFileSystem::listEntries(const std::string& dosDirectory) {
  refuseWildcards(dosDirectory);
  Resolved resolved = resolve(dosDirectory);
  const bool entered = resolved.walk.enter(resolved.entry);
  noteRefusal(dosDirectory, resolved.walk);
  if (!entered) return {};
  const int directory = resolved.walk.directory();
  const std::int64_t now = ::time(nullptr);
  std::vector<ListedEntry> listed;
  for (DirectoryEntry& entry : listDirectory(directory)) {
    const auto status = entryStatus(directory, entry.name);
    listed.push_back({std::move(entry.name), status ? now - status->st_mtim.tv_sec : 0});
  }
  return listed;
}

std::unique_ptr<FileLock> PosixFileSystem::lockFile(const std::string& dosPath) {
  requireFileName(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) throw RunError{kPathNotFound, dosPath};
  return lockPosixFile(resolved.entry, resolved.walk.directory(), dosPath);
}

std::unique_ptr<FileLock> PosixFileSystem::lockDirectory(const std::string& dosPath) {
  refuseWildcards(dosPath);
  Resolved resolved = resolve(dosPath);
  const bool entered = resolved.walk.enter(resolved.entry);
  noteRefusal(dosPath, resolved.walk);
  if (!entered) throw RunError{kPathNotFound, dosPath};
  return lockPosixDirectory(".", resolved.walk.directory(), dosPath);
}

void PosixFileSystem::createDirectory(const std::string& dosPath) {
  refuseWildcards(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) throw RunError{kPathNotFound, dosPath};
  if (::mkdirat(resolved.walk.directory(), resolved.entry.c_str(), 0777) != 0) throwPosixError(dosPath, true);
}

bool PosixFileSystem::directoryExists(const std::string& dosPath) {
  // The walk to an entry inside it reaches the directory itself exactly when
  // it is one it can enter.
  try {
    return !resolve(dosPath + "\\_").directoryMissing();
  } catch (const RunError&) {
    return false;
  }
}

std::string PosixFileSystem::posixPath(const std::string& dosPath) { return resolve(dosPath).posix; }

std::string PosixFileSystem::dosPathOf(const std::string& posixPath) {
  if (posixPath.empty() || posixPath[0] != '/') throw RunError{kPathNotFound, posixPath};
  const auto held = driveHolding(posixPath);
  if (!held) throw RunError{kPathNotFound, posixPath};
  return std::string(1, held->first) + ":\\" + joinDos(held->second);
}

// The name and its directory must be root's alone; where the name is a link
// (whose permission bits mean nothing), what it points at and that one's
// directory too.
std::optional<UntrustedFile> PosixFileSystem::checkTrustedConfigFile(const std::string& dosPath) {
  if (::geteuid() != 0) return std::nullopt;
  Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) return std::nullopt;
  const auto named = entryStatus(resolved.walk.directory(), resolved.entry);
  struct stat directory;
  if (!named || ::fstat(resolved.walk.directory(), &directory) != 0) return std::nullopt;
  if (S_ISLNK(named->st_mode)) {
    const std::string why = untrustedReason({named->st_uid, 0}, {directory.st_uid, directory.st_mode});
    if (!why.empty()) return UntrustedFile{resolved.posix, "a link: " + why};
  }
  std::string name;
  try {
    name = reachFile(resolved, dosPath);
  } catch (const RunError&) {
    return std::nullopt;  // missing: the open reports it
  }
  const auto file = entryStatus(resolved.walk.directory(), name);
  if (!file || ::fstat(resolved.walk.directory(), &directory) != 0) return std::nullopt;
  std::string why = untrustedReason({file->st_uid, file->st_mode}, {directory.st_uid, directory.st_mode});
  if (why.empty()) return std::nullopt;
  return UntrustedFile{resolved.posix, std::move(why)};
}

}  // namespace korvane
