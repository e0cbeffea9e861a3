#include "conversion/private_nodelist.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The temporary file lies in the private nodelist's own directory (so that
// the move is one rename) under a DOS name.
TEST(PrivateNodelist, TheTemporaryNameLiesBesideThePrivateNodelist) {
  const struct {
    const char* name;
    const char* temporary;
  } cases[] = {
      {"FDPOINT.PVT", "FDPOINT.$$$"},
      {"FDPOINT.10", "FDPOINT.$$$"},
      {"MYLIST", "MYLIST.$$$"},
      {"LONGERNAME", "LONGERNA.$$$"},
      {"C:\\FD\\NODELIST\\FDPOINT.PVT", "C:\\FD\\NODELIST\\FDPOINT.$$$"},
      {"..\\NL.X\\PVT", "..\\NL.X\\PVT.$$$"},
      {"D:POINTS.PVT", "D:POINTS.$$$"},
      {"FDPOINT.$$$", "FDPOINT.$$~"},
      {"fdpoint.$$$", "fdpoint.$$~"},
  };
  for (const auto& c : cases) EXPECT_EQ(temporaryNameOf(c.name), c.temporary) << c.name;
}

}  // namespace
}  // namespace korvane
