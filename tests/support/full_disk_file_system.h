#pragma once

// A file system whose disk fills up: writes pass until `room` bytes have been
// written in all, then fail with error 61, as a full disk does (the part that
// still fits is written first). One file (the log, so that a test can read
// what the run logged) may be spared.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/run_error.h"
#include "support/forwarding_file_system.h"

namespace korvane::testing {

class FullDiskFile : public File {
 public:
  FullDiskFile(std::unique_ptr<File> file, std::string name, std::int64_t& room)
      : file_(std::move(file)), name_(std::move(name)), room_(room) {}
  std::int64_t size() override { return file_->size(); }
  std::string readAt(std::int64_t offset, std::size_t count) override { return file_->readAt(offset, count); }
  LineRead readLine(std::string& line) override { return file_->readLine(line); }
  void write(std::string_view bytes) override {
    const std::string_view fits = take(bytes);
    file_->write(fits);
    if (fits.size() < bytes.size()) throw RunError{61, name_};
  }
  void writeAt(std::int64_t offset, std::string_view bytes) override {
    const std::string_view fits = take(bytes);
    file_->writeAt(offset, fits);
    if (fits.size() < bytes.size()) throw RunError{61, name_};
  }
  void truncate(std::int64_t size) override { file_->truncate(size); }
  bool changedSinceOpen() override { return file_->changedSinceOpen(); }
  FileVersion versionAtOpen() override { return file_->versionAtOpen(); }
  void close() override { file_->close(); }

 private:
  // The part of the bytes that still fits on the disk.
  std::string_view take(std::string_view bytes) {
    const auto fits = std::min<std::int64_t>(room_, static_cast<std::int64_t>(bytes.size()));
    room_ -= fits;
    return bytes.substr(0, static_cast<std::size_t>(fits));
  }

  std::unique_ptr<File> file_;
  std::string name_;
  std::int64_t& room_;
};

class FullDiskFileSystem : public ForwardingFileSystem {
 public:
  FullDiskFileSystem(FileSystem& files, std::int64_t room, std::string spared)
      : ForwardingFileSystem(files), room_(room), spared_(std::move(spared)) {}
  std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
    std::unique_ptr<File> file = ForwardingFileSystem::open(path, mode, share, access);
    if (path == spared_) return file;
    return std::make_unique<FullDiskFile>(std::move(file), path, room_);
  }

 private:
  std::int64_t room_;
  std::string spared_;
};

}  // namespace korvane::testing
