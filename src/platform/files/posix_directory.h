#pragma once

// The POSIX side below the DOS view: directory names, prefixes and listings.

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// "/srv//fido/./" -> "/srv/fido"; "/" stays.
std::string normalPosixDirectory(const std::string& path);

// The components of path below root when root holds path (none when they are
// the same directory); nullopt otherwise. Both are normal POSIX directories.
std::optional<std::vector<std::string>> componentsBelow(const std::string& root,
                                                        const std::string& path);

std::string joinPosixPath(const std::string& root, const std::vector<std::string>& components);

struct DirectoryEntry {
  std::string name;
  bool isDirectory;
  bool isLink;  // a symbolic link, counted as neither: the file system follows it inside the drive
};

// Whether a directory that may not be read lists as empty or is an error.
enum class Unreadable { Empty, Error };

// The entries of the directory open as the descriptor (O_PATH will do),
// without "." and ".."; empty when it may not be read, unless that is an
// error (75, naming dosName: a search must not take a refusal for no file).
// One pass over the directory. A failure of the system (systemFailure) is
// RunError naming dosName: an I/O error must not pass for an empty directory.
std::vector<DirectoryEntry> listDirectory(int directory, const std::string& dosName,
                                          Unreadable unreadable = Unreadable::Empty);

// The entry of the directory equal to name ignoring case: the exact-case entry
// when there is one, else the first in byte order; nullopt when none is. The
// directory is listed only when it must be: for a missing name with letters.
// A failure of the system is RunError naming dosName.
std::optional<std::string> findEntry(int directory, const std::string& name, const std::string& dosName);

}  // namespace korvane
