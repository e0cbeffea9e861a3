#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/drive_map.h"
#include "platform/files/dos_path.h"
#include "platform/files/drive_walk.h"
#include "platform/files/file_system.h"

namespace korvane {

class PosixNewFile;

// The real file system behind DOS paths. The sharing modes hold between
// processes and between open file descriptions of one process; as under DOS
// SHARE, a file that another open holds cannot be deleted (error 70). Every
// path is walked beneath its drive's directory (see DriveWalk): a link that
// leads outside it makes a missing path (error 76), one another user placed
// makes a missing file (53); each such refusal is reported once.
class PosixFileSystem : public FileSystem {
 public:
  // posixStartDirectory becomes the current drive and directory (the drive whose
  // directory is its longest prefix). Throws std::invalid_argument when no
  // drive maps it, unless anywhere: then the first drive's root is current
  // (a run that names every directory it uses may start anywhere).
  enum class Start { OnADrive, Anywhere };
  PosixFileSystem(DriveMap drives, const std::string& posixStartDirectory, Start start = Start::OnADrive);

  std::string currentDirectory() override;
  void changeDrive(const std::string& drive) override;
  void changeDirectory(const std::string& dosPath) override;
  bool fileExists(const std::string& dosPath) override;
  bool entryExists(const std::string& dosPath) override;
  std::string findFirst(const std::string& pattern) override;
  std::vector<std::string> findAll(const std::string& pattern) override;
  std::vector<ListedEntry> listEntries(const std::string& dosDirectory) override;
  void readHeads(const std::string& dosDirectory, const std::vector<std::string>& names, std::size_t count,
                 const std::function<void(const std::string& name, std::string_view head)>& each) override;
  std::unique_ptr<File> open(const std::string& dosPath, OpenMode mode, Share share,
                             Access access = Access::Read) override;
  void removeFile(const std::string& dosPath) override;
  bool removeEntry(const std::string& dosPath) override;
  std::unique_ptr<NewFile> createFile(const std::string& dosPath) override;
  std::unique_ptr<FileLock> lockFile(const std::string& dosPath) override;
  std::unique_ptr<FileLock> lockDirectory(const std::string& dosPath) override;
  void createDirectory(const std::string& dosPath) override;
  bool directoryExists(const std::string& dosPath) override;
  std::string dosPathOf(const std::string& posixPath) override;
  std::string posixPath(const std::string& dosPath) override;
  std::string whereOnHost(const std::string& name) override;
  std::unique_ptr<File> openConfigFile(const std::string& dosPath, Share share = Share::DenyWrite) override;
  void reportRefusalsTo(std::function<void(const std::string&)> report) override;

 private:
  struct Resolved;
  // The path's drive letter: the current drive where it names none.
  char driveOf(const DosPath& path) const;
  // Failures name the path, or what the caller was given (named).
  // A walk the system failed (an I/O error, no descriptor left) is RunError
  // with its number: nothing may be taken for missing that was not looked at.
  Resolved resolve(const std::string& dosPath, const std::string& named = {});
  // The name, in the directory the walk then stands in, of the file the
  // resolved path finally names, its links followed inside the drive; throws
  // RunError 76 for a path leaving the drive, 53 for a refused or dangling link.
  std::string reachFile(Resolved& resolved, const std::string& dosPath);
  // Reports a link the walk refused; throws RunError for a walk the system
  // failed.
  void noteRefusal(const std::string& dosPath, const DriveWalk& walk);
  Replacement moveNewFile(PosixNewFile& file, const std::string& to, bool evenWhileHeld);
  bool moveNewFileToNewName(PosixNewFile& file, const std::string& to);
  // The entries of the directory a search pattern names that match the
  // pattern's last component, and that name part; nothing for an empty name
  // or a missing directory.
  struct Search;
  std::optional<Search> entriesFor(const std::string& dosPattern);
  std::optional<std::pair<char, std::vector<std::string>>> driveHolding(const std::string& posixPath);
  // The path's directory walked as every path is; its last name taken as
  // given (as DOS stores it), not matched to an entry spelt otherwise.
  Resolved resolveNewName(const std::string& dosPath);
  // The drive map as KORVANE_DRIVES would give it: "C=/srv/fido;D=/mnt/d".
  std::string driveMapText() const;

  DriveMap drives_;
  DriveMap canonicalDrives_;  // the same directories with links resolved, as getcwd reports them
  char currentDrive_ = 'C';
  // Per drive, the components below its root, named as the system lists them.
  std::map<char, std::vector<std::string>> currentDirectories_;
  std::function<void(const std::string&)> report_;
  std::set<std::string> reported_;
};

}  // namespace korvane
