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

// A 3D list of two hosts and then a "Boss" line: the first host's segment is
// moved on at the second Host line, and written only when that makes the
// buffered text longer than 10000 characters. The "Boss" line drops what was
// not written; what was written stays in front of the list included whole.
TEST(NodelistWriter, TheFileBufferIsWrittenOnceAMoveTakesItPast10000Characters) {
  for (const std::size_t firstSegment : {std::size_t{10000}, std::size_t{10001}}) {
    SCOPED_TRACE(firstSegment);
    ConversionFixture f;
    f.setRow(1, "POINTS");
    const std::string firstBoss = crlf({"Boss,2:1/2"});
    const std::string firstPoints = pointLines(firstSegment - firstBoss.size());
    const std::string list =
        "Host,1,1/2,T,S,9,3,\r\n" + firstPoints + "Host,1,1/3,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\nBoss,2:3/4\r\n";
    f.write("POINTS.001", list);
    f.convert();
    const std::string header = crlf({";" + std::string(78, '#'), ";POINTS.001, included by " + f.p.run.programTitle, ";"});
    const std::string written = firstSegment > kFileBufferLimit ? firstBoss + firstPoints : "";
    EXPECT_TRUE(f.output() == written + header + list) << "a file of " << f.output().size() << " bytes";
  }
}

// What is written goes to the file in pieces of at least 128 KiB, passed on
// from the buffers where it was built; the rest when the list ends. The
// memory serves the next list, whose text follows.
TEST(NodelistWriter, WrittenTextGoesToTheFileInPiecesOf128KiB) {
  ConversionFixture f;
  f.setRow(1, "POINTS");
  f.setRow(2, "MORE");
  std::string list, expected;
  for (int host = 1; expected.size() < 4 * kWritePiece; ++host) {
    const std::string address = "1/" + std::to_string(host);
    const std::string points = pointLines(3000);
    list += "Host,1," + address + ",T,S,9,3,\r\n" + points;
    expected += crlf({"Boss,2:" + address}) + points;
  }
  f.write("POINTS.001", list);
  f.write("MORE.001", "Host,1,2/1,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\n");
  f.convert();
  const std::string more = crlf({"Boss,2:2/1", ",1,Point,T,S,8,300,"});
  EXPECT_TRUE(f.output() == expected + more) << "a file of " << f.output().size() << " bytes";
  // Full pieces, the first list's rest, the second list.
  const auto pieces = f.files.piecesWrittenExcept("KORVANE.LOG");
  ASSERT_GE(pieces.size(), 5u);
  std::int64_t end = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].first, end);
    end += static_cast<std::int64_t>(pieces[i].second);
    if (i + 2 < pieces.size()) {
      EXPECT_GE(pieces[i].second, kWritePiece);
      EXPECT_LT(pieces[i].second, kWritePiece + kFileBufferLimit + 3100);
    }
  }
  EXPECT_LT(pieces[pieces.size() - 2].second, kWritePiece);
  EXPECT_EQ(pieces.back().second, more.size());
}

// A segment held past its bound goes to the file ahead of its move, in
// pieces of a little over the bound; a segment of exactly the bound is held
// until its move, as every shorter one. The file's bytes are the same either
// way; a list that ends early shows what was written ahead of it.
TEST(NodelistWriter, ASegmentPastItsBoundIsWrittenAheadInPieces) {
  const std::string boss = crlf({"Boss,2:1/2"});
  const std::string second = crlf({"Boss,2:1/3", ",1,Point,T,S,8,300,"});
  const std::size_t longestLine = 202;
  struct Case {
    std::size_t segment;
    std::size_t piecesAhead;
  };
  const Case cases[] = {{kSegmentBound, 0}, {kSegmentBound + 1, 1}, {2 * kSegmentBound + 1000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    const std::string points = pointLines(c.segment - boss.size());
    const std::string start = "Host,1,1/2,T,S,9,3,\r\n" + points;
    for (const bool completes : {true, false}) {
      ConversionFixture f;
      f.setRow(1, "POINTS");
      f.write("POINTS.001", start + (completes ? "Host,1,1/3,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\n" : ",1,P,T"));
      if (completes) {
        f.convert();
        EXPECT_TRUE(f.output() == boss + points + second) << "a file of " << f.output().size() << " bytes";
        std::int64_t end = 0;
        for (const auto& [position, size] : f.files.piecesWrittenExcept("KORVANE.LOG")) {
          EXPECT_EQ(position, end);
          end += static_cast<std::int64_t>(size);
        }
        continue;
      }
      EXPECT_EQ(testing::runErrorOf([&] { f.convert(); }), 5);
      const auto pieces = f.files.piecesWrittenExcept("KORVANE.LOG");
      ASSERT_EQ(pieces.size(), c.piecesAhead);
      for (const auto& [position, size] : pieces) {
        EXPECT_GT(size, kSegmentBound);
        EXPECT_LE(size, kSegmentBound + longestLine);
      }
    }
  }
}

}  // namespace
}  // namespace korvane
