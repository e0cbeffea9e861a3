// The built program run as cron runs it: no terminal, stdin closed, stdout a
// pipe. It must end by itself, write plain lines only, and leave its files.

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::runProcess;
using testing::TempDirectory;

TEST(UnattendedBinary, HelpEndsWithoutAKeyAndWritesPlainUtf8Lines) {
  TempDirectory node;
  const auto result = runProcess({KORVANE_BINARY}, node.path().string(),
                                 {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"TERM", "xterm"}});
  ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << "escape sequence in: " << result.output;
  EXPECT_NE(result.output.find("\n" + testing::programTitleWith("\xC3\x9F")), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\nPlease tell me by parameter, what to do!\n"), std::string::npos);
  EXPECT_NE(result.output.find("KORVANE  : Task No.:0, Setupfile : setup0.kr\n"), std::string::npos);
  EXPECT_TRUE(result.output.ends_with("ready, have fun ....\n")) << result.output;
  EXPECT_TRUE(std::filesystem::exists(node.path() / "KORVANE.LOG"));
}

TEST(UnattendedBinary, ConversionOfAnEmptyTableEndsWithExitCodeZero) {
  TempDirectory node;
  Settings settings;
  settings.pointlistTable = {};
  settings.sysopName = "Joe Sysop";
  testing::writeFile(node.path() / "setup7.kr", buildConfigRecord(settings));
  const auto result = runProcess({KORVANE_BINARY, "/C"}, node.path().string(),
                                 {{"KORVANE_DRIVES", "C=" + node.path().string()}, {"TASK", "7"}});
  ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
  EXPECT_EQ(result.errors, "");
  const std::string log = readFile(node.path() / "KORVANE.LOG");
  EXPECT_NE(log.find("  using pointname, including differing phone#, no flags\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  have fun....\r\n"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(node.path() / "fdfreeze.all"));
}

// Exit code 2 is shared by several failures: the line on stderr tells which.
// A drive holds its own directory only, not a sibling whose name starts alike.
TEST(UnattendedBinary, StartDirectoryOutsideEveryDriveIsRefused) {
  TempDirectory node;
  TempDirectory other;
  const std::string sibling = node.path().string() + "2";
  std::filesystem::create_directory(sibling);
  for (const std::string& start : {other.path().string(), sibling}) {
    SCOPED_TRACE(start);
    const auto result = runProcess({KORVANE_BINARY}, start, {{"KORVANE_DRIVES", "C=" + node.path().string()}});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.errors.starts_with("korvane: the current directory " + start + " lies on no drive"))
        << result.errors;
    EXPECT_NE(result.errors.find("KORVANE_DRIVES"), std::string::npos) << result.errors;
    EXPECT_EQ(result.output, "");
  }
  std::filesystem::remove_all(sibling);
}

}  // namespace
}  // namespace korvane
