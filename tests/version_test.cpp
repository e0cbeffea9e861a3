// `korvane --version` (or -v, -V) as a process: the title in the terminal's
// encoding, the version line, exit code 0, and not one file touched. The package's version
// is the build's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/version.h"
#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::runProcess;
using testing::TempDirectory;
using testing::writeFile;

TEST(VersionRun, PrintsTitleAndVersionAndTouchesNoFile) {
  const struct {
    const char* lang;
    std::string title;
  } cases[] = {{"C.UTF-8", "KORVANE/2 v1.82\xC3\x9F" "3"}, {"C", "KORVANE/2 v1.82ss3"}};
  for (const auto& c : cases) {
    for (const char* option : {"--version", "-v", "-V"}) {
      SCOPED_TRACE(std::string(c.lang) + " " + option);
      TempDirectory node;
      // A node directory with a configuration and a mailer that would be frozen.
      writeFile(node.path() / "setup0.kr", std::string(520, ' '));
      const auto before = std::filesystem::last_write_time(node.path());
      const auto result = runProcess({KORVANE_BINARY, option}, node.path().string(),
                                     {{"KORVANE_DRIVES", "C=" + node.path().string()},
                                      {"LANG", c.lang},
                                      {"LC_ALL", ""},
                                      {"LC_CTYPE", ""},
                                      {"FD", node.path().string()}});
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.output, c.title + "\nkorvane " KORVANE_VERSION "\n");
      std::size_t files = 0;
      for (const auto& entry : std::filesystem::directory_iterator(node.path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "setup0.kr");
      }
      EXPECT_EQ(files, 1u);
      EXPECT_EQ(std::filesystem::last_write_time(node.path()), before);
    }
  }
}

TEST(VersionRun, TheVersionFollowsTheBuild) {
  const std::string title = KORVANE_PROGRAM_TITLE;
  EXPECT_EQ(title, "KORVANE/2 v1.82\xE1" "3");
  // debian/changelog's first line names the version the package gets.
  std::ifstream changelog(std::string(KORVANE_SOURCE_DIR) + "/debian/changelog");
  std::string firstLine;
  ASSERT_TRUE(std::getline(changelog, firstLine));
  EXPECT_EQ(firstLine.rfind("korvane (" KORVANE_VERSION ") ", 0), 0u) << firstLine;
}

}  // namespace
}  // namespace korvane
