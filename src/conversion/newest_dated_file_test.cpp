#include "conversion/newest_dated_file.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/posix_file_system.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::TempDirectory;
using testing::writeFile;
namespace fs = std::filesystem;

// Drive C: holds Fido/, the start directory.
class NewestDatedFileTest : public ::testing::Test {
 protected:
  NewestDatedFileTest() { fs::create_directories(c.path() / "Fido"); }
  std::string onC(const std::string& relative) const { return (c.path() / relative).string(); }

  TempDirectory c;
  PosixFileSystem files{{{'C', c.path().string()}}, onC("Fido")};
};

TEST_F(NewestDatedFileTest, GoesByDayNumber) {
  for (const char* name : {"nodelist.002", "NODELIST.365", "nodelist.367", "nodelist.000", "nodelist.0366",
                           "nodelist.36", "nodelist.36a", "nodelist.366.old", "nodelistx.366"}) {
    writeFile(onC("Fido/nl/") + name, "");
  }
  fs::create_directories(onC("Fido/nl/nodelist.366"));
  EXPECT_EQ(findNewestDated(files, "nl\\nodelist"), "nl\\NODELIST.365");
  EXPECT_EQ(findNewestDated(files, "C:\\FIDO\\NL\\Nodelist"), "C:\\FIDO\\NL\\NODELIST.365");
  writeFile(onC("Fido/nl/Nodelist.999"), "");
  EXPECT_EQ(findNewestDated(files, "nl\\nodelist"), "nl\\Nodelist.999");
  files.changeDirectory("nl");
  EXPECT_EQ(findNewestDated(files, "NODELIST"), "Nodelist.999");
  EXPECT_EQ(findNewestDated(files, "points24"), "");
  EXPECT_EQ(findNewestDated(files, "nodir\\nodelist"), "");
}

// Day 366 is the highest day number; among names that differ only in case
// the one spelt as asked wins, else the first in byte order; the day number
// counts before the case.
TEST(NewestDatedFile, TheLastDayAndNamesDifferingInCase) {
  struct Case {
    std::vector<std::string> files;
    std::string asked;
    std::string found;
  };
  const Case cases[] = {
      {{"nodelist.365", "nodelist.366"}, "nodelist", "nodelist.366"},
      {{"nodelist.366", "nodelist.367"}, "nodelist", "nodelist.366"},
      {{"nodelist.366", "NODELIST.366"}, "nodelist", "nodelist.366"},
      {{"nodelist.366", "NODELIST.366"}, "NODELIST", "NODELIST.366"},
      {{"nodelist.366", "NODELIST.366"}, "NodeList", "NODELIST.366"},
      {{"NODELIST.365", "nodelist.366"}, "NODELIST", "nodelist.366"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked + " among " + c.files.front() + " " + c.files.back());
    TempDirectory root;
    for (const std::string& name : c.files) writeFile(root.path() / name, "");
    PosixFileSystem files({{'C', root.path().string()}}, root.path().string());
    EXPECT_EQ(findNewestDated(files, c.asked), c.found);
  }
}

// The year's end: the day number still chooses, and the dated file modified
// last is named when it is a day or more newer than the one chosen; lists
// copied in another order, seconds apart, are not. The files the day number
// prefers to it are named from the one taken down.
TEST_F(NewestDatedFileTest, NamesADatedFileClearlyNewerThanTheOneChosen) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::int64_t>> files;  // name, seconds after POINTS24.360
    std::string newer;
    std::vector<std::string> preferred;
  };
  const std::int64_t day = kClearlyNewerSeconds;
  const std::vector<Case> cases = {
      {"alone", {}, "", {}},
      {"a second short of a day", {{"POINTS24.004", day - 1}}, "", {}},
      {"a day", {{"POINTS24.004", day}}, "POINTS24.004", {"POINTS24.360"}},
      {"older", {{"POINTS24.004", -2 * day}}, "", {}},
      {"copied in another order", {{"POINTS24.004", 1}, {"POINTS24.003", 2}}, "", {}},
      {"no dated file", {{"points24.txt", 9 * day}, {"POINTS24.0040", 9 * day}}, "", {}},
      {"the last modified of several",
       {{"POINTS24.003", 3 * day}, {"POINTS24.004", 4 * day}, {"POINTS24.002", 2 * day}, {"POINTS24.200", -day}},
       "POINTS24.004",
       {"POINTS24.360", "POINTS24.200"}},
      {"a case twin", {{"points24.360", 2 * day}}, "points24.360", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(onC("Fido"));
    fs::create_directories(onC("Fido"));
    const auto chosenAt = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    writeFile(onC("Fido/POINTS24.360"), "");
    fs::last_write_time(onC("Fido/POINTS24.360"), chosenAt);
    for (const auto& [name, after] : c.files) {
      writeFile(onC("Fido/") + name, "");
      fs::last_write_time(onC("Fido/") + name, chosenAt + std::chrono::seconds(after));
    }
    const NewerDatedFile newer = newerDatedFile(files, "points24", "POINTS24.360");
    EXPECT_EQ(newer.name, c.newer);
    EXPECT_EQ(newer.preferred, c.preferred);
  }
  writeFile(onC("Fido/nl/NODELIST.365"), "");
  writeFile(onC("Fido/nl/NODELIST.002"), "");
  fs::last_write_time(onC("Fido/nl/NODELIST.365"), fs::file_time_type::clock::now() - std::chrono::hours(48));
  EXPECT_EQ(findNewestDated(files, "nl\\nodelist"), "nl\\NODELIST.365");
  EXPECT_EQ(newerDatedFile(files, "nl\\nodelist", "nl\\NODELIST.365").name, "nl\\NODELIST.002");
}

}  // namespace
}  // namespace korvane
