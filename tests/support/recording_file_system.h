#pragma once

// A file system that passes everything on to another one and remembers every
// write made through the files it opened: which file, where and how much.
// The buffering rules show in it as the exact pieces a file was written in.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace korvane::testing {

struct RecordedWrite {
  std::string file;  // the name the file was opened by
  std::int64_t position;
  std::size_t size;
};

class RecordingFileSystem : public FileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& inner) : inner_(inner) {}

  // Where and how much was written, in order, to every file but the one
  // named (the log, say).
  std::vector<std::pair<std::int64_t, std::size_t>> piecesWrittenExcept(const std::string& file) const {
    std::vector<std::pair<std::int64_t, std::size_t>> pieces;
    for (const RecordedWrite& write : writes) {
      if (write.file != file) pieces.emplace_back(write.position, write.size);
    }
    return pieces;
  }

  std::string currentDirectory() override { return inner_.currentDirectory(); }
  void changeDrive(const std::string& drive) override { inner_.changeDrive(drive); }
  void changeDirectory(const std::string& dosPath) override { inner_.changeDirectory(dosPath); }
  bool fileExists(const std::string& dosPath) override { return inner_.fileExists(dosPath); }
  std::string findFirst(const std::string& pattern) override { return inner_.findFirst(pattern); }
  std::string findNewestDated(const std::string& dosBaseName) override {
    return inner_.findNewestDated(dosBaseName);
  }
  std::unique_ptr<File> open(const std::string& dosPath, OpenMode mode, Share share, Access access) override {
    return std::make_unique<RecordingFile>(inner_.open(dosPath, mode, share, access), dosPath, writes);
  }
  void removeFile(const std::string& dosPath) override { inner_.removeFile(dosPath); }
  void createDirectory(const std::string& dosPath) override { inner_.createDirectory(dosPath); }
  std::string hostPath(const std::string& dosPath) override { return inner_.hostPath(dosPath); }
  std::string dosPathOf(const std::string& hostPath) override { return inner_.dosPathOf(hostPath); }

  std::vector<RecordedWrite> writes;

 private:
  class RecordingFile : public File {
   public:
    RecordingFile(std::unique_ptr<File> inner, std::string name, std::vector<RecordedWrite>& writes)
        : inner_(std::move(inner)), name_(std::move(name)), writes_(writes) {}
    std::int64_t size() override { return inner_->size(); }
    std::string readAt(std::int64_t offset, std::size_t count) override { return inner_->readAt(offset, count); }
    bool readLine(std::string& line) override { return inner_->readLine(line); }
    // Output and Append files are written at their end.
    void write(std::string_view bytes) override {
      writes_.push_back({name_, inner_->size(), bytes.size()});
      inner_->write(bytes);
    }
    void writeAt(std::int64_t offset, std::string_view bytes) override {
      writes_.push_back({name_, offset, bytes.size()});
      inner_->writeAt(offset, bytes);
    }
    void close() override { inner_->close(); }

   private:
    std::unique_ptr<File> inner_;
    std::string name_;
    std::vector<RecordedWrite>& writes_;
  };

  FileSystem& inner_;
};

}  // namespace korvane::testing
