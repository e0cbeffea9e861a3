/*
 * Normalizes POSIX directory paths, splits a path into its components below a root and joins them
 * back, and reads directories that are open as descriptors. findEntry tries the exact name with
 * one fstatat and lists the directory only to match the name ignoring case. Both findEntry and
 * listDirectory report system failures as RunError naming the DOS name.
 */
#include "platform/files/posix_directory.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_name.h"
#include "platform/files/posix_error.h"
#include "platform/run_error.h"

namespace korvane {

std::string normalPosixDirectory(const std::string& path) {
  // lexically_normal leaves "/srv/fido/." as "/srv/fido/"; the trailing slash is then dropped, but
  // a lone "/" is kept.
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::optional<std::vector<std::string>> componentsBelow(const std::string& root,
                                                        const std::string& path) {
  std::string rest;
  if (root == "/") {
    if (path.empty() || path[0] != '/') return std::nullopt;
    rest = path.substr(1);
  } else if (path == root) {
    return std::vector<std::string>{};
  } else if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
             path[root.size()] == '/') {
    // The byte after the prefix must be a slash, so "/srv/fidonet" is not below "/srv/fido".
    rest = path.substr(root.size() + 1);
  } else {
    return std::nullopt;
  }
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    // Empty pieces from doubled slashes are skipped.
    if (end > start) components.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::string joinPosixPath(const std::string& root, const std::vector<std::string>& components) {
  std::string path = root;
  for (const std::string& component : components) {
    // Root "/" joined with {"a"} gives "/a", not "//a".
    if (path.empty() || path.back() != '/') path += '/';
    path += component;
  }
  return path;
}

std::vector<DirectoryEntry> listDirectory(int directory, const std::string& dosName, Unreadable unreadable) {
  std::vector<DirectoryEntry> entries;
  // A system failure always throws; a refusal throws only under Unreadable::Error, and otherwise
  // the directory lists as empty.
  const auto unlisted = [&](int error) {
    if (systemFailure(error) || unreadable == Unreadable::Error) {
      throw RunError{errorNumberForErrno(error, false), dosName};
    }
    return std::vector<DirectoryEntry>{};
  };
  // A fresh descriptor for "." is what fdopendir takes over and closedir closes, so the caller's
  // descriptor stays open.
  const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return unlisted(errno);
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    const int error = errno;
    ::close(fd);
    return unlisted(error);
  }
  for (;;) {
    // Cleared so that a null from readdir can be told apart as either an error or the end.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    // Where d_type is not filled in, fstatat decides without following a link; if that fails too,
    // the entry counts as neither a directory nor a link.
    if (type == DT_UNKNOWN) {
      struct stat status;
      if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
      }
    }
    entries.push_back({name, type == DT_DIR, type == DT_LNK});
  }
  const int error = errno;  // 0 at the end of the directory
  ::closedir(listing);
  if (error != 0) unlisted(error);
  return entries;
}

std::optional<std::string> findEntry(int directory, const std::string& name, const std::string& dosName) {
  struct stat status;
  if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return name;
  if (systemFailure(errno)) throwPosixError(dosName);
  // Only ASCII letters have other spellings ("2.$$$" has none): a busy
  // directory is not read for a name no entry can match.
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (std::none_of(name.begin(), name.end(), letter)) return std::nullopt;
  std::optional<std::string> found;
  for (const DirectoryEntry& entry : listDirectory(directory, dosName)) {
    // Of several matches, the least in byte order wins, whatever the listing order.
    if (equalsIgnoringCase(entry.name, name) && (!found || entry.name < *found)) found = entry.name;
  }
  return found;
}

}  // namespace korvane
