#pragma once

// A whole system for tests: a fresh temporary directory mapped as drive C:
// (and the start directory), a recording display behind a real console grid,
// scripted keys, a set clock, a map environment and a stop request raised by
// hand.

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "driver/version.h"
#include "platform/files/posix_file_system.h"
#include "support/test_doubles.h"

namespace korvane::testing {

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory: " + pattern);
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// An expected text with each "@" standing for a host directory known only
// once the test runs (a temporary node directory).
inline std::string withHostDirectory(std::string text, const std::string& directory) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + directory.size())) {
    text.replace(at, 1, directory);
  }
  return text;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The RunError the step throws; number 0 when it throws none.
inline RunError runFailureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const RunError& error) {
    return error;
  }
  return RunError{0};
}

// The number of the RunError the step throws; 0 when it throws none.
inline int runErrorOf(const std::function<void()>& step) { return runFailureOf(step).number; }

// The program title as the build makes it (code page 437, its "ß" the byte
// 0xE1), and with that "ß" as a terminal shows it (UTF-8, "ss", "s").
inline const std::string kProgramTitle = KORVANE_PROGRAM_TITLE;
inline std::string programTitleWith(const std::string& sharpS) {
  std::string title = kProgramTitle;
  title.replace(title.find('\xE1'), 1, sharpS);
  return title;
}

// Drive C: is the temporary directory; the program starts in its root.
struct TestPlatform {
  TestPlatform() : files({{'C', root.path().string()}}, root.path().string()) {}
  TempDirectory root;
  PosixFileSystem files;
  RecordingDisplay display;
  Console console{display};
  ScriptedKeyboard keyboard;
  TestClock clock;
  MapEnvironment environment;
  TestStopRequest stop;
  Platform platform{files, console, keyboard, clock, environment, stop};

  std::filesystem::path posixPath(const std::string& relative) const { return root.path() / relative; }
};

}  // namespace korvane::testing
