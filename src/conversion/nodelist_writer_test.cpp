#include "conversion/nodelist_writer.h"

#include <gtest/gtest.h>

#include "support/conversion_fixture.h"

namespace korvane {
namespace {

using testing::ConversionFixture;
using testing::crlf;
using testing::pointLines;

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

// A 3D list of two hosts: the first host's segment is moved on at the second
// Host line, the second's at the end of the list. The file is written only
// when a move makes the buffered text longer than 10000 characters, and at
// the end of the list.
TEST(NodelistWriter, TheFileBufferIsWrittenOnceAMoveTakesItPast10000Characters) {
  const std::string second = crlf({"Boss,2:1/3", ",1,Point,T,S,8,300,"});
  struct Case {
    std::size_t firstSegment;
    std::vector<std::pair<std::int64_t, std::size_t>> pieces;  // position and size of each write
  };
  const Case cases[] = {
      {10000, {{0, 10000 + second.size()}}},
      {10001, {{0, 10001}, {10001, second.size()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstSegment);
    ConversionFixture f;
    f.setRow(1, "POINTS");
    const std::string firstBoss = crlf({"Boss,2:1/2"});
    const std::string firstPoints = pointLines(c.firstSegment - firstBoss.size());
    f.write("POINTS.001", "Host,1,1/2,T,S,9,3,\r\n" + firstPoints + "Host,1,1/3,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\n");
    f.convert();
    EXPECT_TRUE(f.output() == firstBoss + firstPoints + second) << "a file of " << f.output().size() << " bytes";
    EXPECT_EQ(f.files.piecesWrittenExcept("KORVANE.LOG"), c.pieces);
  }
}

}  // namespace
}  // namespace korvane
