/*
 * Tests of the verbatim include, run through a conversion fixture with the row's list written to
 * its files. They check which lines are copied behind the header, what the log and the screen
 * show, that an empty list creates no output, that rows follow one another, how a missing line end
 * or a Ctrl-Z ends a list, and in what pieces the copied text reaches the file.
 */
#include "conversion/include_verbatim.h"

#include <gtest/gtest.h>

#include "conversion/nodelist_writer.h"
#include "support/conversion_fixture.h"

namespace korvane {
namespace {

using testing::ConversionFixture;
using testing::crlf;
using testing::pointLines;

struct IncludeVerbatim : ::testing::Test, ConversionFixture {
  std::string header(const std::string& list) {
    return crlf({";" + std::string(78, '#'), ";" + list + ", included by " + p.run.programTitle, ";"});
  }
};

TEST_F(IncludeVerbatim, CopiesBossAndPointLinesBehindTheHeader) {
  setRow(1, "FOUR", "2", "4");
  // Left out are a comment, a blank line, an indented line and "abc", which is shorter than 4
  // characters.
  write("FOUR.010", crlf({";comment", "", " indented,line", "abc", "Boss,2:345/6", ",1,Point,Town,Op,-Unpublished-,9600,",
                          "abcd"}));
  convert();
  EXPECT_EQ(output(), header("FOUR.010") + crlf({"Boss,2:345/6", ",1,Point,Town,Op,-Unpublished-,9600,", "abcd"}));
  EXPECT_EQ(log(), crlf({"+ 14:05:09  including FOUR.010 to FDPOINT.PVT"}));
  const std::string line = "including FOUR.010 to FDPOINT.PVT";
  EXPECT_EQ(tp.console.rowText(12).substr(23, line.size()), line);
  EXPECT_EQ(p.conversion.lastProgress, 100);
  EXPECT_TRUE(p.output.buffers.fileBuffer().empty());
  // The private nodelist is closed and released once the include is done.
  EXPECT_FALSE(p.output.privateNodelist);
}

TEST_F(IncludeVerbatim, AnEmptyListAddsNothing) {
  setRow(1, "FOUR", "2", "4");
  write("FOUR.010", "");
  convert();
  // An empty list returns before the private nodelist is opened, so the file never exists.
  EXPECT_FALSE(exists("FDPOINT.PVT"));
  EXPECT_EQ(log(), crlf({"+ 14:05:09  including FOUR.010 to FDPOINT.PVT"}));
}

TEST_F(IncludeVerbatim, RowsFollowEachOtherAndLongListsComeOutWhole) {
  setRow(1, "FOUR", "2", "4");
  setRow(2, "MORE.TXT", "2", "4");
  std::string longList;
  for (int node = 1; node <= 400; ++node) {
    longList += crlf({"Boss,2:345/" + std::to_string(node), ",1,Point,Town,Op,-Unpublished-,9600,"});
  }
  // The list is more than twice the buffer limit, so it is written in more than one buffer.
  ASSERT_GT(longList.size(), 2 * 10000u);
  write("FOUR.010", longList);
  write("MORE.TXT", crlf({"Boss,1:2/3", ",4,P,T,O,1-2,300,"}));
  convert();
  EXPECT_EQ(output(), header("FOUR.010") + longList + header("MORE.TXT") + crlf({"Boss,1:2/3", ",4,P,T,O,1-2,300,"}));
}

// Lists as they are kept by hand: the last line needs no line end, and a
// Ctrl-Z ends the list wherever it stands.
TEST(IncludingVerbatim, TheLastLineNeedsNoLineEndAndACtrlZEndsTheList) {
  const std::string boss = "Boss,2:345/6\r\n";
  const std::string point = ",1,Point,Town,Op,-Unpublished-,9600,";
  struct Case {
    std::string list;
    std::string copied;
  };
  // A Ctrl-Z at the very end changes nothing, while one in the middle drops everything after it;
  // in the last case, the point line after the Ctrl-Z is lost.
  const Case cases[] = {
      {boss + point, boss + point + "\r\n"},
      {boss + point + "\x1A", boss + point + "\r\n"},
      {boss + point + "\x1A" "Boss,2:345/7\r\n" + point + "\r\n", boss + point + "\r\n"},
      {boss + "\x1A" + point, boss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ConversionFixture f;
    f.setRow(1, "FOUR", "2", "4");
    f.write("FOUR.010", c.list);
    f.convert();
    EXPECT_EQ(f.output(), crlf({";" + std::string(78, '#'), ";FOUR.010, included by " + f.p.run.programTitle, ";"}) +
                              c.copied);
  }
}

// The header goes out on its own; the copied lines follow in pieces of at
// least 128 KiB (they are written whenever they make the buffered text longer
// than 10000 characters, and passed to the file a piece at a time), the rest
// at the end.
TEST(IncludingVerbatim, TheCopiedLinesGoToTheFileInPiecesOf128KiB) {
  const std::string last = crlf({"Boss,2:1/3"});
  // With 10001, the copied lines go out in one piece after the header. With kWritePiece +
  // kFileBufferLimit, a full piece comes before the rest, three pieces in all.
  for (const std::size_t firstLines : {std::size_t{10001}, kWritePiece + kFileBufferLimit}) {
    SCOPED_TRACE(firstLines);
    ConversionFixture f;
    f.setRow(1, "FOUR", "2", "4");
    const std::string lines = pointLines(firstLines);
    f.write("FOUR.010", lines + last);
    f.convert();
    const std::string header =
        crlf({";" + std::string(78, '#'), ";FOUR.010, included by " + f.p.run.programTitle, ";"});
    EXPECT_TRUE(f.output() == header + lines + last) << "a file of " << f.output().size() << " bytes";
    const auto pieces = f.files.piecesWrittenExcept("KORVANE.LOG");
    ASSERT_EQ(pieces.size(), firstLines > kWritePiece ? 3u : 2u);
    EXPECT_EQ(pieces[0], (std::pair<std::int64_t, std::size_t>{0, header.size()}));
    if (pieces.size() == 3) {
      EXPECT_GE(pieces[1].second, kWritePiece);
    }
    // The last piece ends exactly at the end of the file, so nothing is written past it or left
    // out.
    EXPECT_EQ(pieces.back().first + static_cast<std::int64_t>(pieces.back().second),
              static_cast<std::int64_t>(f.output().size()));
  }
}

}  // namespace
}  // namespace korvane
