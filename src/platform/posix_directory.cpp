/*
 * Converts POSIX paths to lists of components and back, and looks names up in directories without
 * regard to case. findEntry builds on listDirectory: it tries the exact name first and only then
 * scans the listing.
 */
#include "platform/posix_directory.h"

#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos_name.h"

namespace korvane {

// For example, "/srv//x/../y/" becomes "/srv/y". A lone "/" is kept.
std::string normalPosixDirectory(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// Returns nullopt when path is neither root nor below it. "/srvx" is not below "/srv" because the
// next character must be '/'. Empty components are skipped, so root "/srv" with path "/srv/a//b"
// gives {"a","b"}. With root "/", any absolute path qualifies.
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
    rest = path.substr(root.size() + 1);
  } else {
    return std::nullopt;
  }
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) components.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::string joinPosixPath(const std::string& root, const std::vector<std::string>& components) {
  std::string path = root;
  for (const std::string& component : components) {
    // A separator is added only when the path does not already end in one, so root "/" with "a"
    // gives "/a" rather than "//a".
    if (path.empty() || path.back() != '/') path += '/';
    path += component;
  }
  return path;
}

bool isPosixDirectory(const std::string& posixPath) {
  struct stat status;
  return ::stat(posixPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<DirectoryEntry> listDirectory(const std::string& posixDirectory) {
  std::vector<DirectoryEntry> entries;
  DIR* directory = ::opendir(posixDirectory.c_str());
  if (directory == nullptr) return entries;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isDirectory = entry->d_type == DT_DIR;
    // Some file systems report DT_UNKNOWN. For those entries and for links, fstatat follows the
    // name, and a dangling link counts as no directory.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      // A link counts as what it points to, as the open will see it.
      struct stat status;
      isDirectory = ::fstatat(::dirfd(directory), entry->d_name, &status, 0) == 0 &&
                    S_ISDIR(status.st_mode);
    }
    entries.push_back({name, isDirectory});
  }
  ::closedir(directory);
  return entries;
}

// An exact name found by lstat wins, even a dangling link. Otherwise the byte-wise smallest
// case-insensitive match is taken, so the result does not depend on readdir order. The result is
// nullopt when nothing matches or the directory cannot be opened.
std::optional<std::string> findEntry(const std::string& posixDirectory, const std::string& name) {
  struct stat status;
  if (::lstat(joinPosixPath(posixDirectory, {name}).c_str(), &status) == 0) return name;
  std::optional<std::string> found;
  for (const DirectoryEntry& entry : listDirectory(posixDirectory)) {
    if (equalsIgnoringCase(entry.name, name) && (!found || entry.name < *found)) found = entry.name;
  }
  return found;
}

}  // namespace korvane
