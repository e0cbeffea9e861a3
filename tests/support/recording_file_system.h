#pragma once

// A file system that passes everything on to another one and remembers every
// write made through the files it opened: which file, where and how much;
// and every cut back of one: which file, to what size.
// The buffering rules show in it as the exact pieces a file was written in.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/forwarding_file_system.h"

namespace korvane::testing {

struct RecordedWrite {
  std::string file;  // the name the file was opened by
  std::int64_t position;
  std::size_t size;
};

class RecordingFileSystem : public ForwardingFileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  // Where and how much was written, in order, to every file but the one
  // named (the log, say).
  std::vector<std::pair<std::int64_t, std::size_t>> piecesWrittenExcept(const std::string& file) const {
    std::vector<std::pair<std::int64_t, std::size_t>> pieces;
    for (const RecordedWrite& write : writes) {
      if (write.file != file) pieces.emplace_back(write.position, write.size);
    }
    return pieces;
  }

  std::unique_ptr<File> open(const std::string& dosPath, OpenMode mode, Share share, Access access) override {
    return std::make_unique<RecordingFile>(ForwardingFileSystem::open(dosPath, mode, share, access), dosPath, *this);
  }

  std::vector<RecordedWrite> writes;
  std::vector<std::pair<std::string, std::int64_t>> cuts;

 private:
  class RecordingFile : public File {
   public:
    RecordingFile(std::unique_ptr<File> inner, std::string name, RecordingFileSystem& files)
        : inner_(std::move(inner)), name_(std::move(name)), files_(files) {}
    std::int64_t size() override { return inner_->size(); }
    std::string readAt(std::int64_t offset, std::size_t count) override { return inner_->readAt(offset, count); }
    LineRead readLine(std::string& line) override { return inner_->readLine(line); }
    // Output and Append files are written at their end.
    void write(std::string_view bytes) override {
      files_.writes.push_back({name_, inner_->size(), bytes.size()});
      inner_->write(bytes);
    }
    void writeAt(std::int64_t offset, std::string_view bytes) override {
      files_.writes.push_back({name_, offset, bytes.size()});
      inner_->writeAt(offset, bytes);
    }
    void truncate(std::int64_t size) override {
      files_.cuts.emplace_back(name_, size);
      inner_->truncate(size);
    }
    bool changedSinceOpen() override { return inner_->changedSinceOpen(); }
    FileVersion versionAtOpen() override { return inner_->versionAtOpen(); }
    void close() override { inner_->close(); }

   private:
    std::unique_ptr<File> inner_;
    std::string name_;
    RecordingFileSystem& files_;
  };
};

}  // namespace korvane::testing
