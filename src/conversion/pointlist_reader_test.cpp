#include "conversion/pointlist_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "conversion/conversion_test_support.h"
#include "screen/primitives.h"

namespace korvane {
namespace {

using testing::ConversionFixture;
using testing::crlf;
using testing::kSampleList;
using testing::kSampleOutput;
using testing::runErrorOf;

struct PointlistReader : ::testing::Test, ConversionFixture {};

TEST_F(PointlistReader, FindsTheNewestListFile) {
  for (const char* name : {"PNTLIST.002", "pntlist.365", "OTHER.366", "DAYS.1", "DAYS.01"}) write(name, "");
  struct Case {
    std::string configured;
    std::string found;
  };
  const Case cases[] = {
      {"PNTLIST", "pntlist.365"}, {"PNTLIST.002", "PNTLIST.002"}, {"pntlist.002", "pntlist.002"},
      {"DAYS", ""},               {"NONE", ""},                   {"NONE.TXT", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(findNewestListFile(p, c.configured), c.found) << c.configured;
  write("PNTLIST.999", "");
  EXPECT_EQ(findNewestListFile(p, "PNTLIST"), "PNTLIST.999");
}

TEST_F(PointlistReader, ConvertsTheSampleListWithSitenamesAndFlags) {
  setRow(1, "POINTS");
  write("POINTS.001", kSampleList);
  convert();
  EXPECT_EQ(output(), kSampleOutput);
  EXPECT_EQ(log(), crlf({"+ 14:05:09  converting POINTS.001", "? 14:05:09  Error at Some_Name , canceled !"}));
  const Console& screen = tp.console;
  const std::string line = "adding converted POINTS.001 to FDPOINT.PVT";
  EXPECT_EQ(screen.rowText(12).substr(19, line.size()), line);
  EXPECT_EQ(screen.rowText(14).substr(36, 3), "  2");
  EXPECT_EQ(screen.rowText(13).substr(14, 50), std::string(50, '\xB2'));
  EXPECT_EQ(screen.cell(13, 64).colour, 11);
  EXPECT_EQ(p.conversion.lastProgress, 100);
}

TEST_F(PointlistReader, WithoutFlagsTheLinesEndAfterTheSpeed) {
  setPolicies("S", "Y", "N");
  setRow(1, "POINTS");
  write("POINTS.001", kSampleList);
  convert();
  EXPECT_EQ(output(), crlf({"Boss,2:123/45", ",1,Jane_Point,Sample_Town,Joe_Point,-unpublished-,9600,",
                            ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,",
                            "Boss,2:123/46", ",1,Bob_Point,Town_Three,Bob_P,-unpublished-,2400,"}));
}

TEST_F(PointlistReader, ListsFollowEachOtherInTableOrderAndMissingOnesAreReported) {
  setRow(1, "POINTS");
  setRow(2, "GONE");
  setRow(3, "GONE.TXT");
  setRow(4, "MORE.TXT", "3");
  setRow(6, "NEVER");  // behind the first empty row
  write("POINTS.001", kSampleList);
  write("MORE.TXT", crlf({"Zone,4,Somewhere", "Host,1,5/6,T,S,1-2,300,", ",3,P,T,S,1-3,300,"}));
  write("NEVER.001", kSampleList);
  convert();
  EXPECT_EQ(output(), kSampleOutput + crlf({"Boss,4:5/6", ",3,P,T,S,1-3,300,"}));
  EXPECT_EQ(log(), crlf({"+ 14:05:09  converting POINTS.001", "? 14:05:09  Error at Some_Name , canceled !",
                         "? 14:05:09  Error: GONE not available !", "? 14:05:09  Error: GONE.TXT not available !",
                         "+ 14:05:09  converting MORE.TXT"}));
  EXPECT_FALSE(exists("GONE.TXT"));
  const std::string message = "  GONE.TXT.??? not available !";
  EXPECT_EQ(tp.console.rowText(16).substr(static_cast<std::size_t>(centredColumn(message) - 1), message.size()),
            message);
  EXPECT_EQ(p.settings.pointlistTable[3].referenceZone, "4");
}

// The host context lives for the run: points at the head of a list belong to
// the last host of the list before.
TEST_F(PointlistReader, TheHostCarriesOverToTheNextList) {
  setRow(1, "POINTS");
  setRow(2, "MORE");
  write("POINTS.001", crlf({"Host,1,1/2,T,S,9-9,3,XA"}));
  write("MORE.001", crlf({",5,Carried_Point,T,S,9-9,300,", "Host,1,1/3,T,S,8,3,"}));
  convert();
  EXPECT_EQ(output(), crlf({";", ",5,Carried_Point,T,S,-unpublished-,300,XA"}));
}

TEST_F(PointlistReader, AnEmptyFirstRowConvertsNothing) {
  setRow(2, "POINTS");
  write("POINTS.001", kSampleList);
  convert();
  EXPECT_FALSE(exists("FDPOINT.PVT"));
  EXPECT_EQ(log(), "");
}

TEST_F(PointlistReader, SegmentsOf30CharactersOrFewerNeverReachTheFile) {
  setRow(1, "POINTS");
  // Boss,2:1/2 + line end is 12 characters; the point lines make 30 and 31.
  write("POINTS.001", crlf({"Host,1,1/2,T,S,9,3,", ",1,abcd,b,c,d,3,", "Host,1,1/3,T,S,9,3,",
                            ",1,abcde,b,c,d,3,"}));
  setPolicies("S", "Y", "N");
  convert();
  EXPECT_EQ(output(), crlf({"Boss,2:1/3", ",1,abcde,b,c,d,3,"}));
}

TEST_F(PointlistReader, PointsBeforeTheFirstHostFollowTheRowsCommentLine) {
  setRow(1, "POINTS");
  p.host.bossPhone = "9";
  write("POINTS.001", crlf({",1,Early_Points,b,c,d,300,", "Host,1,1/2,T,S,9,3,"}));
  convert();
  EXPECT_EQ(output(), crlf({";", ",1,Early_Points,b,c,d,300,"}));
}

// A list of converted text longer than 10000 characters goes out in pieces;
// the file holds what one write of everything would have given.
TEST_F(PointlistReader, ALongListGivesTheSameFileAsOneWrite) {
  setRow(1, "POINTS");
  std::string list;
  std::string expected;
  for (int host = 1; host <= 300; ++host) {
    const std::string net = std::to_string(host);
    list += crlf({"Host," + net + ",100/" + net + ",Town,Boss,1-" + net + ",9600,CM"});
    expected += crlf({"Boss,2:100/" + net});
    for (int point = 1; point <= 3; ++point) {
      const std::string line = "," + std::to_string(point) + ",Sys,Town,Op,7-" + net + ",2400,";
      list += crlf({line});
      expected += crlf({line});
    }
  }
  write("POINTS.001", list);
  convert();
  ASSERT_GT(expected.size(), 2 * 10000u);
  EXPECT_EQ(output(), expected);
}

const std::string kHost = "Host,1,1/2,T,S,9,3,\r\n";

// Comment and empty lines appended until the list is exactly size bytes long.
std::string padTo(std::string list, std::size_t size) {
  while (list.size() < size) {
    const std::size_t room = size - list.size();
    const std::size_t line = room > 103 ? 100 : room;
    list += line >= 3 ? ";" + std::string(line - 3, 'c') + "\r\n" : "\r\n";
  }
  return list;
}

// A point line of the given length (flags fill it up).
std::string pointLine(std::size_t length) {
  const std::string start = ",1,Point,T,S,8,300,";
  return start + std::string(length - start.size(), 'F');
}

TEST_F(PointlistReader, AListOf8193BytesIsReadToItsLastByte) {
  setRow(1, "POINTS");
  const std::string last = ",1,Last_Point,T,S,8,300,";
  const std::string list = padTo(kHost, 8193 - last.size() - 2) + last + "\r\n";
  ASSERT_EQ(list.size(), 8193u);
  write("POINTS.001", list);
  convert();
  EXPECT_EQ(output(), crlf({"Boss,2:1/2", last}));
}

// A CR that ends a block must take the LF that starts the next one along, so
// that the Host line behind it is still a Host line.
TEST_F(PointlistReader, ACrEndingABlockKeepsTheNextLineWhole) {
  setRow(1, "POINTS");
  const std::string line = pointLine(200);  // cut at once: more than 200 are buffered with its CR
  const std::string list = padTo(kHost, 8191 - line.size()) + line + "\r" + "\nHost,1,1/3,T,S,9,3,\r\n" +
                           ",2,Second,T,S,8,300,\r\n";
  ASSERT_EQ(list[8191], '\r');
  write("POINTS.001", list);
  convert();
  EXPECT_EQ(output(), crlf({"Boss,2:1/2", line, "Boss,2:1/3", ",2,Second,T,S,8,300,"}));
}

// A line of up to 200 characters is whole when it is cut; a longer one still
// without its line end when the buffer is cut ends the run.
TEST(PointlistReading, ALineOver200CharactersWithoutItsEndIsError5) {
  for (const std::size_t length : {200u, 201u}) {
    ConversionFixture f;
    f.setRow(1, "POINTS");
    const std::string line = pointLine(length);
    // The line ends the first block; its CR starts the second.
    f.write("POINTS.001", padTo(kHost, 8192 - length) + line + "\r\n,2,P,T,S,8,300,\r\n");
    const int error = runErrorOf([&] { f.convert(); });
    if (length == 200) {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(f.output(), crlf({"Boss,2:1/2", line, ",2,P,T,S,8,300,"}));
    } else {
      EXPECT_EQ(error, 5);
    }
  }
}

TEST_F(PointlistReader, AListConfiguredAs3DHoldingBossLinesIsIncludedOnce) {
  setRow(1, "POINTS");
  // The first host's segment has moved on to fileBuffer, the second's is
  // still in segmentBuffer: neither is written.
  const std::vector<std::string> lines = {"Host,1,1/2,T,S,9,3,", ",1,Point_One,T,S,8,300,", "Host,1,1/3,T,S,9,3,",
                                          ",1,Point_Two,T,S,8,300,", "Boss,2:345/6", ",1,Four,T,S,1,300,"};
  std::string list;
  for (const std::string& line : lines) list += line + "\r\n";
  write("POINTS.001", list);
  convert();
  EXPECT_EQ(output(), crlf({";" + std::string(78, '#'), ";POINTS.001, included by " + p.run.programTitle, ";"}) + list);
  EXPECT_EQ(log(), crlf({"+ 14:05:09  converting POINTS.001",
                         "? 14:05:09  including POINTS configured as 3D, really is 4D",
                         "+ 14:05:09  including POINTS.001 to FDPOINT.PVT"}));
  EXPECT_EQ(tp.console.rowText(19).substr(5, 68), std::string(68, ' '));
}

TEST_F(PointlistReader, EachRowWritesItsOwnFile) {
  p.run.eachMode = true;
  p.output.outputFileName = "MYLIST";
  setRow(1, "POINTS");
  setRow(2, "OTHER");
  write("POINTS.001", kSampleList);
  write("OTHER.001", crlf({"Host,1,5/6,T,S,1-2,300,", ",3,P,T,S,1-3,300,"}));
  write("MYLIST.3", "old");
  convert();
  EXPECT_EQ(read("MYLIST.1"), kSampleOutput);
  EXPECT_EQ(read("MYLIST.2"), crlf({"Boss,2:5/6", ",3,P,T,S,1-3,300,"}));
  EXPECT_FALSE(exists("MYLIST.3"));  // the first empty row's file is deleted too
  EXPECT_FALSE(exists("MYLIST"));
}

TEST_F(PointlistReader, ALastLineWithoutItsLineEndIsError5) {
  setRow(1, "POINTS");
  write("POINTS.001", "Host,1,1/2,T,S,9,3,\r\n,1,Point,T,S,8,300,");
  EXPECT_EQ(runErrorOf([&] { convert(); }), 5);
  // An end-of-file mark of up to 5 characters is dropped.
  write("POINTS.001", "Host,1,1/2,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\n\x1A");
  convert();
  EXPECT_EQ(output(), crlf({"Boss,2:1/2", ",1,Point,T,S,8,300,"}));
}

}  // namespace
}  // namespace korvane
