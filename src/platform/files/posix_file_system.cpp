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
#include "platform/files/posix_new_file.h"
#include "platform/run_error.h"
#include "platform/files/share_lock.h"
#include "platform/files/trusted_path.h"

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

// A directory on the way that may not be searched: where a refusal must not
// pass for a missing file (a search, a deletion that must happen), error 75.
void refuseDenied(const DriveWalk& walk, const std::string& dosPath) {
  if (walk.stop() == WalkStop::Denied) {
    throw RunError{.number = kFileAccessError, .file = dosPath, .reason = "a directory on the way: " + systemReason(EACCES)};
  }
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
// Run as root, a file planted by someone other than root or the directory's
// owner passes nothing on: the new file stays root's, with the default mode.
// Set on the file's own descriptor: its name may be another file by now.
Replacement takeOver(int file, int directory, const std::optional<struct stat>& replaced, const std::string& dosPath) {
  Replacement replacement;
  bool passes = replaced && S_ISREG(replaced->st_mode);
  if (passes) {
    struct stat holder;
    if (::fstat(directory, &holder) != 0) throwPosixError(dosPath);
    passes = mayPassOwnership(replaced->st_uid, holder.st_uid, runsAsRoot());
    if (!passes) replacement.foreignOwner = userName(replaced->st_uid);
  }
  mode_t mode;
  if (passes) {
    if (::fchown(file, replaced->st_uid, replaced->st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(file, static_cast<uid_t>(-1), replaced->st_gid);
    }
    mode = replaced->st_mode & 0777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0644 & ~mask;
  }
  if (::fchmod(file, mode) != 0) throwPosixError(dosPath);
  return replacement;
}

// What was written and renamed survives a power cut: the file's bytes reach
// the disk before its new name does, and the name after the rename. A failed
// flush is never tried again: the kernel may have dropped the pages it could
// not write and report the next flush clean.
void flush(int fd, const std::string& dosPath) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) throwPosixError(dosPath);
  }
}

void flushDirectory(int directory, const std::string& dosPath) {
  const Descriptor opened{::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (opened.fd() < 0) throwPosixError(dosPath, true);
  flush(opened.fd(), dosPath);
}

// Before a new file's rename: its bytes on the disk, the replaced file's owner
// and mode on it, and its name still the file the run wrote.
Replacement readyToMove(PosixNewFile& file, int directory, const std::optional<struct stat>& replaced) {
  flush(file.fd(), file.name());
  Replacement replacement = takeOver(file.fd(), directory, replaced, file.name());
  file.confirmNamed();
  return replacement;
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
    throw std::invalid_argument("the current directory " + posixStartDirectory +
                                " lies on no drive of KORVANE_DRIVES (" + driveMapText() + ")");
  }
  currentDrive_ = held->first;
  currentDirectories_[held->first] = held->second;
}

char PosixFileSystem::driveOf(const DosPath& path) const { return path.drive != 0 ? path.drive : currentDrive_; }

PosixFileSystem::Resolved PosixFileSystem::resolve(const std::string& dosPath, const std::string& named) {
  const DosPath path = parseDosPath(dosPath);
  const char drive = driveOf(path);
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
      auto found = name == wanted[i] ? std::nullopt : findEntry(directory, wanted[i], dosPath);
      if (!found) found = findEntry(directory, name, dosPath);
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
  if (walk.stop() == WalkStop::Failed) throw RunError{errorNumberForErrno(walk.failure(), false), dosPath};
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
  refuseDenied(resolved.walk, dosPath);
  try {
    const auto status = entryStatus(resolved.walk.directory(), reachFile(resolved, dosPath));
    // Neither a failure of the system nor a refusal passes for no file.
    if (!status && (systemFailure(errno) || errno == EACCES || errno == EPERM)) throwPosixError(dosPath);
    return status && !S_ISDIR(status->st_mode);
  } catch (const RunError& error) {
    if (error.number != kFileNotFound && error.number != kPathNotFound) throw;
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
  refuseDenied(resolved.walk, dosPattern);
  if (!entered) return std::nullopt;
  for (DirectoryEntry& entry : listDirectory(resolved.walk.directory(), dosPattern, Unreadable::Error)) {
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
  try {
    return openPosixFile(name, mode, share, access, resolved.walk.directory(), dosPath);
  } catch (RunError& failure) {
    failure.hostPath = resolved.posix;  // where it was opened, for stderr
    throw;
  }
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

bool PosixFileSystem::removeEntry(const std::string& dosPath) {
  if (!drives_.contains(driveOf(parseDosPath(dosPath)))) return false;
  Resolved resolved = resolveNewName(dosPath);
  refuseDenied(resolved.walk, dosPath);
  if (resolved.directoryMissing()) return false;
  const int directory = resolved.walk.directory();
  // The entry as it is spelt there; where that cannot be looked up (EIO), the
  // name as given is unlinked all the same.
  std::optional<RunError> lookupFailure;
  try {
    if (const auto found = findEntry(directory, resolved.entry, dosPath)) resolved.entry = *found;
  } catch (const RunError& error) {
    lookupFailure = error;
  }
  if (::unlinkat(directory, resolved.entry.c_str(), 0) == 0) return true;
  if (errno != ENOENT) throwPosixError(dosPath);
  // Not under that name; one spelt otherwise may be there still.
  if (lookupFailure) throw *lookupFailure;
  return false;
}

std::unique_ptr<NewFile> PosixFileSystem::createFile(const std::string& dosPath) {
  requireFileName(dosPath);
  const Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) throw RunError{kPathNotFound, dosPath};
  const std::string directory(directoryPart(dosPath));
  const std::string name = dosStoredName(dosPath.substr(directory.size()));
  return PosixNewFile::create(resolved.walk.directory(), directory, name,
                              [this](PosixNewFile& file, const std::string& to, NewFileMove move) {
                                if (move == NewFileMove::ToNewName) return Moved{moveNewFileToNewName(file, to), {}};
                                return Moved{true, moveNewFile(file, to, move == NewFileMove::OverHeld)};
                              });
}

Replacement PosixFileSystem::moveNewFile(PosixNewFile& file, const std::string& to, bool evenWhileHeld) {
  requireFileName(to);
  const Resolved target = resolve(to);
  if (target.directoryMissing()) throw RunError{kPathNotFound, to};
  const int targetDirectory = target.walk.directory();
  const auto replaced = entryStatus(targetDirectory, target.entry);
  if (replaced) {
    if (S_ISDIR(replaced->st_mode)) throw RunError{kFileAccessError, to};
    if (!evenWhileHeld) refuseWhenHeld(targetDirectory, target.entry, to);
  }
  const Replacement replacement = readyToMove(file, targetDirectory, replaced);
  if (::renameat(file.directory(), file.entry().c_str(), targetDirectory, target.entry.c_str()) != 0) {
    throwPosixError(to);
  }
  try {
    flushDirectory(targetDirectory, to);
  } catch (const RunError& error) {
    throw MovedNotFlushed{error};
  }
  return replacement;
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

bool PosixFileSystem::moveNewFileToNewName(PosixNewFile& file, const std::string& to) {
  const Resolved target = resolveNewName(to);
  if (target.directoryMissing()) throw RunError{kPathNotFound, to};
  const int targetDirectory = target.walk.directory();
  readyToMove(file, targetDirectory, std::nullopt);
  const char* const source = file.entry().c_str();
  const char* const name = target.entry.c_str();
  if (::renameat2(file.directory(), source, targetDirectory, name, RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throwPosixError(to);
    // A file system without RENAME_NOREPLACE (a network share, say): a second
    // name that cannot replace anything, then the first one goes.
    if (::linkat(file.directory(), source, targetDirectory, name, 0) != 0) {
      if (errno == EEXIST) return false;
      throwPosixError(to);
    }
    if (::unlinkat(file.directory(), source, 0) != 0) throwPosixError(file.name());
  }
  flushDirectory(targetDirectory, to);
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
  for (DirectoryEntry& entry : listDirectory(directory, dosDirectory)) {
    const auto status = entryStatus(directory, entry.name);
    listed.push_back({std::move(entry.name), status ? now - status->st_mtim.tv_sec : 0});
  }
  return listed;
}

void PosixFileSystem::readHeads(const std::string& dosDirectory, const std::vector<std::string>& names,
                                std::size_t count,
                                const std::function<void(const std::string& name, std::string_view head)>& each) {
  refuseWildcards(dosDirectory);
  Resolved resolved = resolve(dosDirectory);
  const bool entered = resolved.walk.enter(resolved.entry);
  noteRefusal(dosDirectory, resolved.walk);
  if (!entered) return;
  const int directory = resolved.walk.directory();
  for (const std::string& name : names) {
    // An entry's own name, never a path through another directory.
    if (name.find('/') != std::string::npos) continue;
    std::string head;
    try {
      // The open every read-only open is (checked on its descriptor), by the
      // entry's own name in the walked directory: a link there is not followed.
      const auto file = openPosixFile(name, OpenMode::Binary, Share::Unclaimed, Access::Read, directory, name);
      head = file->readAt(0, count);
      file->close();
    } catch (const RunError&) {
      continue;
    }
    each(name, head);
  }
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
  // It is one exactly when the walk can enter it; a refusal on the way is
  // reported under the name asked for.
  try {
    Resolved resolved = resolve(dosPath);
    if (resolved.directoryMissing()) return false;
    if (resolved.entry.empty()) return true;  // the drive's root
    resolved.walk.enter(resolved.entry);
    noteRefusal(dosPath, resolved.walk);
    return !resolved.directoryMissing();
  } catch (const RunError&) {
    return false;
  }
}

std::string PosixFileSystem::posixPath(const std::string& dosPath) { return resolve(dosPath).posix; }

std::string PosixFileSystem::whereOnHost(const std::string& name) {
  if (name.empty()) return {};
  // A host path is taken in its DOS form when a drive holds it; one that
  // still names a failure is on none.
  if (name.front() == '/' && !driveHolding(name)) {
    return name + " lies on no drive of KORVANE_DRIVES (" + driveMapText() + ")";
  }
  const char drive = driveOf(parseDosPath(name));
  if (!drives_.contains(drive)) {
    return std::string("drive ") + drive + ": is not in KORVANE_DRIVES (" + driveMapText() + ")";
  }
  return name + " is " + resolve(name).posix;
}

std::string PosixFileSystem::driveMapText() const {
  std::string map;
  for (const auto& [letter, root] : drives_) map += (map.empty() ? "" : ";") + std::string(1, letter) + "=" + root;
  return map;
}

std::string PosixFileSystem::dosPathOf(const std::string& posixPath) {
  if (posixPath.empty() || posixPath[0] != '/') throw RunError{kPathNotFound, posixPath};
  const auto held = driveHolding(posixPath);
  if (!held) throw RunError{kPathNotFound, posixPath};
  return std::string(1, held->first) + ":\\" + joinDos(held->second);
}

std::unique_ptr<File> PosixFileSystem::openConfigFile(const std::string& dosPath, Share share) {
  requireFileName(dosPath);
  Resolved resolved = resolve(dosPath);
  if (resolved.directoryMissing()) throw RunError{kPathNotFound, dosPath};
  const bool checked = runsAsRoot();
  const FileCheck trusted = [&](const struct stat& file) {
    std::string why = untrustedFileReason({file.st_uid, file.st_mode});
    if (why.empty()) why = untrustedDirectoriesReason(resolved.walk.directory(), dosPath);
    if (!why.empty()) throw UntrustedFile{resolved.posix, std::move(why)};
  };
  try {
    const std::string name = reachFile(resolved, dosPath);
    return openPosixFile(name, OpenMode::Binary, share, Access::Read, resolved.walk.directory(), dosPath,
                         checked ? trusted : FileCheck{});
  } catch (const RunError& error) {
    // Missing where someone else could have removed it: the fallback that
    // leads to is no choice of root's.
    if (checked && error.number == kFileNotFound) {
      if (std::string why = untrustedDirectoriesReason(resolved.walk.directory(), dosPath); !why.empty()) {
        throw UntrustedFile{resolved.posix, std::move(why)};
      }
    }
    throw;
  }
}

}  // namespace korvane
