#pragma once

// Whole runs in-process: the settings they are built from, and a node
// directory (the temporary root of a TestPlatform) with its configuration
// record, run as `korvane` with the given arguments. The tests and the fuzz
// targets share them.

#include <filesystem>
#include <string>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/test_platform.h"

namespace korvane::testing {

// The settings whole runs start from: an empty table, phones "Y" (differing
// ones published), lookup and netmail off, sitenames, flags.
inline Settings runSettings() {
  Settings settings;
  settings.pointlistTable = {};
  settings.phonePolicy = "Y";
  settings.nodelistLookup = "N";
  settings.netmailOnError = "N";
  settings.systemNameSource = "S";
  settings.includeFlags = "Y";
  return settings;
}

// runSettings with one table row: the list (3D unless told) with the
// reference nodelist NODELIST of zone 2.
inline Settings oneRowSettings(const std::string& list = "POINTS24", const std::string& dimension = "3") {
  Settings settings = runSettings();
  settings.pointlistTable[0] = {list, "NODELIST", "2", dimension};
  return settings;
}

struct NodeRun {
  explicit NodeRun(const Settings& settings) { write("setup0.kr", buildConfigRecord(settings)); }
  int run(const std::string& arguments = "/C") { return runProgram(arguments, tp.platform); }
  // The run over another file system (one that fails on demand).
  int run(FileSystem& files, const std::string& arguments = "/C") {
    Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
    return runProgram(arguments, platform);
  }
  void write(const std::string& name, const std::string& bytes) { writeFile(tp.posixPath(name), bytes); }
  std::string read(const std::string& name) { return readFile(tp.posixPath(name)); }
  bool exists(const std::string& name) { return std::filesystem::exists(tp.posixPath(name)); }
  TestPlatform tp;
};

}  // namespace korvane::testing
