#include "conversion/nodelist_writer.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(NodelistWriter, EachModeFileNames) {
  struct Case {
    std::string current;
    int row;
    std::string derived;
  };
  const Case cases[] = {
      {"FDPOINT.PVT", 1, "FDPOINT.1"}, {"FDPOINT.9", 10, "FDPOINT.10"}, {"MYLIST", 2, "MYLIST.2"},
      {"LONGNAME12", 3, "LONGNAME.3"}, {"A.B.C", 4, "A.4"},
  };
  for (const Case& c : cases) EXPECT_EQ(eachModeFileName(c.current, c.row), c.derived) << c.current;
}

}  // namespace
}  // namespace korvane
