// The folders under src/ are floors: a file includes only its own folder and
// the folders below it, so that no step can call back up into the code that
// runs it. tests/support is the tests' own and may be included by any test.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Lowest first; util and screen stand side by side on one floor.
const std::map<std::string, int> kFloor = {
    {"platform", 0}, {"util", 1}, {"screen", 1}, {"core", 2},       {"mailer", 3},
    {"errors", 4},   {"config", 5}, {"conversion", 6}, {"driver", 7},
};

TEST(Layering, EveryFileUnderSrcIncludesOnlyItsOwnFloorOrBelow) {
  const std::filesystem::path source = std::filesystem::path(KORVANE_SOURCE_DIR) / "src";
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  int filesRead = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    // A floor is the first folder under src/; platform/ has subfolders of its own.
    const std::string folder = entry.path().lexically_relative(source).begin()->string();
    ASSERT_TRUE(kFloor.count(folder)) << "a folder outside the layering: " << folder;
    const bool isTest = entry.path().stem().string().ends_with("_test");
    std::ifstream in(entry.path());
    std::string line;
    ++filesRead;
    while (std::getline(in, line)) {
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      const std::string target = match[1];
      if (target == "support" && isTest) continue;
      ASSERT_TRUE(kFloor.count(target)) << entry.path() << ": " << line;
      EXPECT_TRUE(target == folder || kFloor.at(target) < kFloor.at(folder))
          << entry.path().lexically_relative(source) << " includes a floor above its own: " << line;
    }
  }
  EXPECT_GT(filesRead, 50);
}

}  // namespace
}  // namespace korvane
