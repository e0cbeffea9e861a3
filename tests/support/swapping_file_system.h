#pragma once

// A file system under attack: once, at the worst moment, a name the run uses
// is given to another file (as a user who may write its directory would do
// it). The moments: the run lock, taken after the configuration has been
// checked and before it is loaded (a freeze of the mailer may wait there for
// half a minute); and the move of a new file the run wrote into place.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "support/forwarding_file_system.h"
#include "support/test_platform.h"

namespace korvane::testing {

enum class SwapMoment { RunLock, Move };

class SwappingFileSystem : public ForwardingFileSystem {
 public:
  SwappingFileSystem(FileSystem& files, SwapMoment moment, std::function<void()> swap)
      : ForwardingFileSystem(files), moment_(moment), swap_(std::move(swap)) {}
  std::unique_ptr<FileLock> lockDirectory(const std::string& path) override {
    if (moment_ == SwapMoment::RunLock) swapOnce();
    return ForwardingFileSystem::lockDirectory(path);
  }
  Replacement moveNewFile(NewFile& file, const std::string& to) override {
    if (moment_ == SwapMoment::Move) swapOnce();
    return ForwardingFileSystem::moveNewFile(file, to);
  }
  bool swapped() const { return !swap_; }

 private:
  void swapOnce() {
    if (!swap_) return;
    std::function<void()> swap = std::move(swap_);
    swap_ = nullptr;
    swap();
  }
  SwapMoment moment_;
  std::function<void()> swap_;
};

// Gives name the bytes through a new file renamed over it: whoever held the
// old file keeps the old one.
inline void replaceFile(const std::filesystem::path& name, const std::string& bytes) {
  const std::filesystem::path other = name.string() + ".swap";
  writeFile(other, bytes);
  std::filesystem::rename(other, name);
}

}  // namespace korvane::testing
