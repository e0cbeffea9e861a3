/*
 * Wraps another file system, held by reference and not owned, and passes each call to it
 * unchanged, so a derived class overrides only the calls it cares about. New files need more care:
 * createFile wraps each returned NewFile so that its open, moveOver and moveToNewName come back
 * through this object's virtual hooks instead of going straight to the inner file. A derived class
 * can therefore watch or fail operations on files the run creates as well as on existing paths.
 * The wrapped file system must outlive this one, and this one must outlive every NewFile it hands
 * out.
 */
#pragma once

// A file system that hands every call to another one: tests derive from it
// and override the calls they watch or fail.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

namespace korvane::testing {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& files) : files_(files) {}
  std::string currentDirectory() override { return files_.currentDirectory(); }
  void changeDrive(const std::string& drive) override { files_.changeDrive(drive); }
  void changeDirectory(const std::string& path) override { files_.changeDirectory(path); }
  bool fileExists(const std::string& path) override { return files_.fileExists(path); }
  bool entryExists(const std::string& path) override { return files_.entryExists(path); }
  std::string findFirst(const std::string& pattern) override { return files_.findFirst(pattern); }
  std::vector<std::string> findAll(const std::string& pattern) override { return files_.findAll(pattern); }
  std::vector<ListedEntry> listEntries(const std::string& directory) override {
    return files_.listEntries(directory);
  }
  void readHeads(const std::string& directory, const std::vector<std::string>& names, std::size_t count,
                 const std::function<void(const std::string&, std::string_view)>& each) override {
    files_.readHeads(directory, names, count, each);
  }
  // Reaches only files opened by path; a file made by createFile is opened through openNewFile
  // instead, so an override of open alone never sees it.
  std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
    return files_.open(path, mode, share, access);
  }
  void removeFile(const std::string& path) override { files_.removeFile(path); }
  bool removeEntry(const std::string& path) override { return files_.removeEntry(path); }
  // The run's new files come back through the calls below, which tests
  // override as they override open.
  std::unique_ptr<NewFile> createFile(const std::string& path) override {
    // The wrapper keeps a reference to this object, which is how its calls find the overridden
    // hooks.
    return std::make_unique<ForwardedNewFile>(files_.createFile(path), *this);
  }
  // Hooks receive the inner, unwrapped NewFile, so calling file.open here goes straight to the
  // wrapped system and does not loop back into this hook.
  virtual std::unique_ptr<File> openNewFile(NewFile& file, OpenMode mode, Share share) {
    return file.open(mode, share);
  }
  // Whatever Replacement the inner move reports is returned unchanged.
  virtual Replacement moveNewFile(NewFile& file, const std::string& to) { return file.moveOver(to); }
  virtual bool moveNewFileToNewName(NewFile& file, const std::string& to) { return file.moveToNewName(to); }
  std::unique_ptr<FileLock> lockFile(const std::string& path) override { return files_.lockFile(path); }
  std::unique_ptr<FileLock> lockDirectory(const std::string& path) override { return files_.lockDirectory(path); }
  void createDirectory(const std::string& path) override { files_.createDirectory(path); }
  bool directoryExists(const std::string& path) override { return files_.directoryExists(path); }
  std::string dosPathOf(const std::string& path) override { return files_.dosPathOf(path); }
  std::string posixPath(const std::string& path) override { return files_.posixPath(path); }
  std::string whereOnHost(const std::string& name) override { return files_.whereOnHost(name); }
  std::unique_ptr<File> openConfigFile(const std::string& path, Share share) override {
    return files_.openConfigFile(path, share);
  }
  void reportRefusalsTo(std::function<void(const std::string&)> report) override {
    files_.reportRefusalsTo(std::move(report));
  }

 private:
  class ForwardedNewFile : public NewFile {
   public:
    ForwardedNewFile(std::unique_ptr<NewFile> file, ForwardingFileSystem& files)
        : file_(std::move(file)), files_(files) {}
    const std::string& name() const override { return file_->name(); }
    std::unique_ptr<File> open(OpenMode mode, Share share) override { return files_.openNewFile(*file_, mode, share); }
    Replacement moveOver(const std::string& to) override { return files_.moveNewFile(*file_, to); }
    // moveOverHeld, name and remove skip the hooks and go straight to the inner file, so no
    // override can watch or fail them.
    Replacement moveOverHeld(const std::string& to) override { return file_->moveOverHeld(to); }
    bool moveToNewName(const std::string& to) override { return files_.moveNewFileToNewName(*file_, to); }
    void remove() override { file_->remove(); }

   private:
    std::unique_ptr<NewFile> file_;
    ForwardingFileSystem& files_;
  };

  // Every call lands here; replacing this reference would silently redirect all forwarded calls.
  FileSystem& files_;
};

// A file system that cannot lock a directory (a network share, say): the
// one-run lock falls back to a lock file.
struct NoDirectoryLocks : ForwardingFileSystem {
  using ForwardingFileSystem::ForwardingFileSystem;
  // Returns nullptr for any path.
  std::unique_ptr<FileLock> lockDirectory(const std::string&) override { return nullptr; }
};

}  // namespace korvane::testing
