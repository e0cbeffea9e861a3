/*
 * Tests the path helpers: one trailing backslash is stripped, the first comma field is dropped in
 * place, and makeDirectory reports 1 or 0 against a temporary directory that TestPlatform maps to
 * drive C:.
 */
#include "util/path_helpers.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

TEST(PathHelpers, StripTrailingBackslashRemovesOne) {
  struct Case {
    std::string in, out;
  };
  // Only one backslash goes: "C:\FD\\" keeps one, and "C:\" becomes "C:".
  const Case cases[] = {
      {"C:\\FD\\", "C:\\FD"}, {"C:\\FD", "C:\\FD"}, {"C:\\FD\\\\", "C:\\FD\\"},
      {"C:\\", "C:"},         {"\\", ""},           {"", ""},
  };
  for (Case c : cases) {
    stripTrailingBackslash(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(PathHelpers, DropFirstFieldChangesAndReturnsTheText) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {",1,Name", "1,Name"}, {"Host,345,x", "345,x"}, {"abc", "abc"}, {"", ""}, {"a,", ""},
  };
  for (const Case& c : cases) {
    std::string_view text = c.in;
    std::string_view& result = dropFirstField(text);
    // The returned reference must be the caller's own view, not a copy.
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, c.out);
  }
}

TEST(PathHelpers, MakeDirectoryReportsWhetherTheDirectoryIsThere) {
  testing::TestPlatform tp;
  std::filesystem::create_directory(tp.posixPath("OLD"));
  testing::writeFile(tp.posixPath("AFILE"), "x");

  std::string created = "C:\\NEW\\";
  EXPECT_EQ(makeDirectory(tp.files, created), 1);
  // The trailing backslash is removed from the caller's string itself.
  EXPECT_EQ(created, "C:\\NEW");
  EXPECT_TRUE(std::filesystem::is_directory(tp.posixPath("NEW")));

  std::string existing = "C:\\OLD";
  EXPECT_EQ(makeDirectory(tp.files, existing), 1);
  std::string overFile = "C:\\AFILE";  // error 75 counts as there, as on DOS
  // Creating over an existing file also reports error 75, which makeDirectory counts as present.
  EXPECT_EQ(makeDirectory(tp.files, overFile), 1);
  std::string noParent = "C:\\MISSING\\SUB";
  // A missing parent is any other failure: 0, and nothing is created along the way.
  EXPECT_EQ(makeDirectory(tp.files, noParent), 0);
  EXPECT_FALSE(std::filesystem::exists(tp.posixPath("MISSING")));
  std::string empty;
  // The empty path returns 0 without asking the file system.
  EXPECT_EQ(makeDirectory(tp.files, empty), 0);
}

}  // namespace
}  // namespace korvane
