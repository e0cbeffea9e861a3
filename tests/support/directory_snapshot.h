#pragma once

// Every entry under a directory with its modification time and, for a file,
// its bytes: two snapshots are equal when nothing was created, removed,
// written or touched.

#include <filesystem>
#include <map>
#include <string>

#include "support/test_platform.h"

namespace korvane::testing {

inline std::map<std::string, std::string> directorySnapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto time = std::filesystem::last_write_time(entry.path()).time_since_epoch().count();
    entries[entry.path().string()] =
        std::to_string(time) + (entry.is_regular_file() ? readFile(entry.path()) : std::string("/"));
  }
  return entries;
}

}  // namespace korvane::testing
