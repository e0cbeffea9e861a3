// The folders under src/ are floors: a file includes only its own folder and
// the folders below it, and names no type of a floor above (not even declared
// ahead), so that no step can call back up into the code that runs it.
// tests/support is the tests' own and may be included by any test.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Lowest first; util and screen stand side by side on one floor, and so do
// errors and netmail.
const std::map<std::string, int> kFloor = {
    {"platform", 0}, {"util", 1},   {"screen", 1}, {"core", 2},       {"mailer", 3},
    {"errors", 4},   {"netmail", 4}, {"config", 5}, {"conversion", 6}, {"driver", 7},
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

// A type declared ahead (`class X;`, `struct X;`) is named as surely as an
// included one: a floor names no type that a floor above it defines.
TEST(Layering, EveryTypeDeclaredAheadUnderSrcIsOfItsOwnFloorOrBelow) {
  const std::filesystem::path source = std::filesystem::path(KORVANE_SOURCE_DIR) / "src";
  const std::regex definition(R"re(^\s*(?:class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?:\{|:[^:]))re");
  const std::regex declaration(R"re(^\s*(?:class|struct)\s+([A-Za-z_]\w*)\s*;)re");
  struct Declared {
    std::filesystem::path file;
    std::string line;
    std::string type;
  };
  std::map<std::string, int> definedOn;  // each type by the lowest floor that defines it
  std::vector<Declared> declared;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path file = entry.path().lexically_relative(source);
    const int floor = kFloor.at(file.begin()->string());
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch match;
      if (std::regex_search(line, match, definition)) {
        const auto [at, added] = definedOn.emplace(match[1], floor);
        if (!added) at->second = std::min(at->second, floor);
      } else if (std::regex_search(line, match, declaration)) {
        declared.push_back({file, line, match[1]});
      }
    }
  }
  EXPECT_GT(definedOn.size(), 50u);
  for (const Declared& d : declared) {
    const auto defined = definedOn.find(d.type);
    if (defined == definedOn.end()) continue;  // a library's type
    EXPECT_LE(defined->second, kFloor.at(d.file.begin()->string()))
        << d.file << " declares a type of a floor above its own: " << d.line;
  }
}

// platform/ keeps its concerns in subfolders side by side, each with a
// one-line note (README.md); only process/ lies below the others.
const std::map<std::string, int> kPlatformFloor = {{"process", 0}, {"files", 1}, {"terminal", 1}};

TEST(Layering, PlatformSubfoldersHaveANoteAndIncludeOnlyTheirOwnOrLower) {
  const std::filesystem::path platform = std::filesystem::path(KORVANE_SOURCE_DIR) / "src" / "platform";
  const std::regex include(R"re(^\s*#\s*include\s*"platform/([a-z_]+)/)re");
  int folders = 0;
  for (const auto& folder : std::filesystem::directory_iterator(platform)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    ASSERT_TRUE(kPlatformFloor.count(name)) << "a subfolder the layering does not know: " << name;
    ++folders;
    std::ifstream note(folder.path() / "README.md");
    std::string first, second;
    EXPECT_TRUE(std::getline(note, first) && !first.empty() && !std::getline(note, second))
        << name << "/README.md is one line";
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        const std::string target = match[1];
        ASSERT_TRUE(kPlatformFloor.count(target)) << entry.path() << ": " << line;
        EXPECT_TRUE(target == name || kPlatformFloor.at(target) < kPlatformFloor.at(name))
            << entry.path().lexically_relative(platform) << " includes a subfolder beside or above its own: " << line;
      }
    }
  }
  EXPECT_EQ(folders, static_cast<int>(kPlatformFloor.size()));
}

}  // namespace
}  // namespace korvane
