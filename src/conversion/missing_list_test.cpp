#include "conversion/missing_list.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

// A missing list says where it was sought, or why what has its name is no
// list. "@" stands for the root of drive C:.
TEST(MissingList, SaysWhereItWasSoughtOrWhatHasItsName) {
  testing::TestPlatform tp;
  std::filesystem::create_directories(tp.posixPath("NL/POINTS24.066"));
  std::filesystem::create_directories(tp.posixPath("NL/FIXED.TXT"));
  testing::writeFile(tp.posixPath("NL/OTHER.066"), "");
  tp.files.changeDirectory("C:\\NL");
  struct Case {
    const char* configured;
    const char* added;
  };
  const Case cases[] = {
      {"NONE", " [sought in C:\\NL is @/NL]"},
      {"NONE.TXT", " [sought in C:\\NL is @/NL]"},
      {"POINTS24", " [POINTS24.066 is @/NL/POINTS24.066: Is a directory]"},
      {"points24", " [POINTS24.066 is @/NL/POINTS24.066: Is a directory]"},
      {"FIXED.TXT", " [FIXED.TXT is @/NL/FIXED.TXT: Is a directory]"},
      {"SUB\\POINTS24", " [SUB\\ is @/NL/SUB: no such directory]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whereListWasSought(tp.files, c.configured), testing::withHostDirectory(c.added, tp.root.path().string()))
        << c.configured;
  }
}

}  // namespace
}  // namespace korvane
