#pragma once

// The run's own new file on the POSIX file system (FileSystem::createFile):
// created exclusively under its exact name, held by its descriptor, and
// confirmed by device and inode wherever its name is used again.

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "platform/files/drive_walk.h"
#include "platform/files/file_system.h"

namespace korvane {

class PosixNewFile;

// What a move did: whether the file has its new name (only a new name may be
// found taken), and what a replacement passed on.
struct Moved {
  bool moved;
  Replacement replacement;
};
// How a new file is moved: over what has the name (under the sharing rule or
// outside it), or only to a new name.
enum class NewFileMove { Over, OverHeld, ToNewName };

// Moves the file to a DOS name as told: the file system resolves the name.
using NewFileMover = std::function<Moved(PosixNewFile& file, const std::string& to, NewFileMove move)>;

class PosixNewFile : public NewFile {
 public:
  // Creates `name` in the directory open as `directory` (which it keeps a
  // descriptor of) as FileSystem::createFile describes; dosDirectory is the
  // DOS directory part its DOS name starts with.
  static std::unique_ptr<PosixNewFile> create(int directory, const std::string& dosDirectory, const std::string& name,
                                              NewFileMover mover);

  const std::string& name() const override { return dosName_; }
  std::unique_ptr<File> open(OpenMode mode, Share share) override;
  Replacement moveOver(const std::string& to) override { return mover_(*this, to, NewFileMove::Over).replacement; }
  Replacement moveOverHeld(const std::string& to) override {
    return mover_(*this, to, NewFileMove::OverHeld).replacement;
  }
  bool moveToNewName(const std::string& to) override { return mover_(*this, to, NewFileMove::ToNewName).moved; }
  void remove() override;

  // For the mover: the directory and entry it has, its descriptor, and a
  // confirmation that the entry is still this file (error 75, 53 when gone).
  int directory() const { return directory_->fd(); }
  const std::string& entry() const { return entry_; }
  int fd() const { return file_->fd(); }
  void confirmNamed() const;

 private:
  PosixNewFile(std::unique_ptr<Descriptor> directory, std::string entry, std::string dosName,
               std::unique_ptr<Descriptor> file, NewFileMover mover);
  bool isThisFile(const struct stat& status) const;

  std::unique_ptr<Descriptor> directory_;
  std::string entry_;
  std::string dosName_;
  std::unique_ptr<Descriptor> file_;
  struct stat created_ {};
  NewFileMover mover_;
};

}  // namespace korvane
