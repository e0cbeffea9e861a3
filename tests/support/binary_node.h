#pragma once

// A node directory for the built program run as a process: its configuration
// record, its list and, if given, an old private nodelist in a temporary
// directory, which the runs take as drive C.

#include <filesystem>
#include <map>
#include <string>

#include "config/config_record.h"
#include "support/conversion_fixture.h"
#include "support/test_platform.h"

namespace korvane::testing {

struct BinaryNode {
  // An empty list or private nodelist is not written.
  BinaryNode(const Settings& settings, const std::string& list, const std::string& privateNodelist = "") {
    writeFile(file("setup0.kr"), buildConfigRecord(settings));
    if (!list.empty()) writeFile(file("POINTS24.066"), list);
    if (!privateNodelist.empty()) writeFile(file("FDPOINT.PVT"), privateNodelist);
  }
  std::filesystem::path file(const std::string& name) const { return directory.path() / name; }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  std::string path() const { return directory.path().string(); }
  // The environment of a run: the node's directory as drive C. Run behind a
  // tracer (strace ...), LeakSanitizer is switched off: it cannot work under
  // ptrace (a sanitizer build).
  std::map<std::string, std::string> runEnvironment(bool traced = false) const {
    std::map<std::string, std::string> environment = {{"KORVANE_DRIVES", "C=" + path()}};
    if (traced) environment["ASAN_OPTIONS"] = "detect_leaks=0";
    return environment;
  }

  TempDirectory directory;
};

}  // namespace korvane::testing
