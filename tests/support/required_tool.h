#pragma once

// Tests that need a program from outside this project. Where it is missing, a
// local run skips the test and names the Debian package that brings it; a CI
// run (CI=true) fails it, so that a missing tool cannot pass for a pass.

#include <cstdlib>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace korvane::testing {

struct Tool {
  const char* program;  // a path, or a name looked up in PATH
  const char* package;  // the Debian package that installs it
};

inline constexpr Tool kTmux{"tmux", "tmux"};
inline constexpr Tool kIfindex{"/usr/lib/ifmail/ifindex", "ifcico"};
inline constexpr Tool kIfinfo{"/usr/lib/ifmail/ifinfo", "ifcico"};
inline constexpr Tool kCrashmail{"/usr/bin/crashmail", "crashmail"};
inline constexpr Tool kGroff{"groff", "groff-base"};
inline constexpr Tool kMan{"man", "man-db"};
inline constexpr Tool kStrace{"/usr/bin/strace", "strace"};
inline constexpr Tool kSetpriv{"setpriv", "util-linux"};
inline constexpr Tool kSystemdAnalyze{"/usr/bin/systemd-analyze", "systemd"};

inline bool runningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

inline bool toolAvailable(const Tool& tool) {
  const std::string program = tool.program;
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (!directory.empty() && access((directory + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

inline std::string missingTool(const Tool& tool) {
  return std::string(tool.program) + " is not installed: apt-get install " + tool.package;
}

}  // namespace korvane::testing

// At the start of a test body: skips the test when the tool is missing, or
// fails it under CI=true.
#define KORVANE_REQUIRE_TOOL(tool)                                          \
  do {                                                                      \
    if (!::korvane::testing::toolAvailable(tool)) {                         \
      if (::korvane::testing::runningInCi()) {                              \
        FAIL() << ::korvane::testing::missingTool(tool) << " (CI=true)";    \
      }                                                                     \
      GTEST_SKIP() << ::korvane::testing::missingTool(tool);                \
    }                                                                       \
  } while (false)

// At the start of a test body that needs root (files of other users, a run as
// root): skips the test when not root, or fails it under CI=true.
#define KORVANE_REQUIRE_ROOT()                                              \
  do {                                                                      \
    if (::geteuid() != 0) {                                                 \
      if (::korvane::testing::runningInCi()) FAIL() << "needs root (CI=true)"; \
      GTEST_SKIP() << "needs root";                                         \
    }                                                                       \
  } while (false)
