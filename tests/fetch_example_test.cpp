// examples/korvane-fetch as a sysop sets it up, its programs stood in for:
// the lists that came go to the nodelist directory, the newest few versions
// of each stay, and at the year's end the versions numbered above the newest
// one go, so that the day number takes January's list again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::TempDirectory;
using testing::writeFile;

namespace fs = std::filesystem;

// The script with its values set for a node below root, and ifcico, ifindex
// and korvane replaced by programs that do nothing.
fs::path fetchScript(const fs::path& root) {
  std::string script = readFile(fs::path(KORVANE_SOURCE_DIR) / "examples" / "korvane-fetch");
  const auto set = [&](const std::string& name, const std::string& value) {
    const std::size_t at = script.find("\n" + name + "=");
    ASSERT_NE(at, std::string::npos) << name;
    const std::size_t end = script.find('\n', at + 1);
    script.replace(at + 1, end - at - 1, name + "=" + value);
  };
  for (const char* directory : {"outbound", "inbound", "nodelist", "bin"}) fs::create_directories(root / directory);
  set("outbound", (root / "outbound").string());
  set("inbound", (root / "inbound").string());
  set("nodelist", (root / "nodelist").string());
  set("korvane", (root / "bin" / "korvane").string());
  set("rescan", (root / "none").string());
  for (std::size_t at; (at = script.find("/usr/lib/ifmail/")) != std::string::npos;) {
    script.replace(at, 16, (root / "bin").string() + "/");
  }
  for (const char* program : {"ifcico", "ifindex", "korvane"}) {
    writeFile(root / "bin" / program, "#!/bin/sh\nexit 0\n");
    fs::permissions(root / "bin" / program, fs::perms::owner_all);
  }
  writeFile(root / "korvane-fetch", script);
  return root / "korvane-fetch";
}

TEST(FetchExample, KeepsTheNewestVersionsAndLetsTheYearEndFixItself) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> present;  // in the nodelist directory, days old
    std::vector<std::string> arrived;                  // in the inbound, new
    std::set<std::string> left;
  };
  const std::vector<Case> cases = {
      {"a new week",
       {{"POINTS24.331", 21}, {"POINTS24.338", 14}, {"POINTS24.345", 7}, {"NODELIST.345", 7}, {"OTHER.001", 99}},
       {"POINTS24.352", "NODELIST.352"},
       {"POINTS24.338", "POINTS24.345", "POINTS24.352", "NODELIST.345", "NODELIST.352", "OTHER.001"}},
      {"the year's end",
       {{"POINTS24.345", 21}, {"POINTS24.352", 14}, {"POINTS24.359", 7}, {"NODELIST.999", 30}},
       {"POINTS24.001", "NODELIST.001"},
       {"POINTS24.001", "NODELIST.001"}},
      {"nothing came", {{"POINTS24.359", 7}}, {}, {"POINTS24.359"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory root;
    const fs::path script = fetchScript(root.path());
    const auto now = fs::file_time_type::clock::now();
    for (const auto& [name, daysOld] : c.present) {
      writeFile(root.path() / "nodelist" / name, "");
      fs::last_write_time(root.path() / "nodelist" / name, now - std::chrono::hours(24 * daysOld));
    }
    for (const std::string& name : c.arrived) writeFile(root.path() / "inbound" / name, "");
    const auto run = runProcess({"/bin/sh", script.string()}, root.path().string(), {});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(root.path() / "nodelist")) {
      left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, c.left);
  }
}

}  // namespace
}  // namespace korvane
