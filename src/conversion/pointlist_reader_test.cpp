#include "conversion/pointlist_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <vector>

#include "screen/primitives.h"
#include "support/conversion_fixture.h"

namespace korvane {
namespace {

using testing::ConversionFixture;
using testing::crlf;
using testing::kSampleList;
using testing::kSampleOutput;
using testing::pointLine;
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
  for (const Case& c : cases) EXPECT_EQ(findNewestListFile(p.platform.files, c.configured), c.found) << c.configured;
  write("PNTLIST.999", "");
  EXPECT_EQ(findNewestListFile(p.platform.files, "PNTLIST"), "PNTLIST.999");
}

// Without flags a point line ends with the comma after its speed.
TEST(PointlistReading, ConvertsTheSampleListWithSitenamesWithAndWithoutFlags) {
  struct Case {
    std::string flags;
    std::string output;
  };
  const Case cases[] = {
      {"Y", kSampleOutput},
      {"N", crlf({"Boss,2:123/45", ",1,Jane_Point,Sample_Town,Joe_Point,-unpublished-,9600,",
                  ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,", "Boss,2:123/46",
                  ",1,Bob_Point,Town_Three,Bob_P,-unpublished-,2400,"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + c.flags);
    ConversionFixture f;
    f.setPolicies("S", "Y", c.flags);
    f.setRow(1, "POINTS");
    f.write("POINTS.001", kSampleList);
    f.convert();
    EXPECT_EQ(f.output(), c.output);
    EXPECT_EQ(f.log(), crlf({"+ 14:05:09  converting POINTS.001", "? 14:05:09  Error at Some_Name , canceled !"}));
    const Console& screen = f.tp.console;
    const std::string line = "adding converted POINTS.001 to FDPOINT.PVT";
    EXPECT_EQ(screen.rowText(12).substr(19, line.size()), line);
    EXPECT_EQ(screen.rowText(14).substr(36, 3), "  2");
    EXPECT_EQ(screen.rowText(13).substr(14, 50), std::string(50, '\xB2'));
    EXPECT_EQ(screen.cell(13, 64).colour, 11);
    EXPECT_EQ(f.p.conversion.lastProgress, 100);
  }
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

// All ten rows of the table are converted when none is empty.
TEST_F(PointlistReader, AllTenRowsAreConverted) {
  std::string expected;
  for (int row = 1; row <= 10; ++row) {
    const std::string name = "LIST" + std::to_string(row);
    setRow(row, name);
    const std::string node = "1/" + std::to_string(row);
    write(name + ".001", crlf({"Host,1," + node + ",T,S,9,3,", ",1,Point,T,S,8,300,"}));
    expected += crlf({"Boss,2:" + node, ",1,Point,T,S,8,300,"});
  }
  convert();
  EXPECT_EQ(output(), expected);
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

// A segment is moved on at the next Host line and at the end of the list,
// and only when it is longer than 30 characters: Boss,2:1/2 and its line end
// make 12, the point lines 18 and 19.
TEST(PointlistReading, SegmentsOf30CharactersOrFewerNeverReachTheFile) {
  struct Case {
    std::string point;
    bool atTheEnd;  // else a Host line follows
    bool written;
  };
  const Case cases[] = {
      {",1,abcd,b,c,d,3,", false, false},
      {",1,abcde,b,c,d,3,", false, true},
      {",1,abcd,b,c,d,3,", true, false},
      {",1,abcde,b,c,d,3,", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point + (c.atTheEnd ? " at the end" : " before a Host line"));
    ConversionFixture f;
    f.setRow(1, "POINTS");
    f.setPolicies("S", "Y", "N");
    f.write("POINTS.001", crlf({"Host,1,1/2,T,S,9,3,", c.point}) + (c.atTheEnd ? "" : "Host,1,1/3,T,S,9,3,\r\n"));
    f.convert();
    EXPECT_EQ(f.output(), c.written ? crlf({"Boss,2:1/2", c.point}) : "");
  }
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

TEST_F(PointlistReader, AListOf8193BytesIsReadToItsLastByte) {
  setRow(1, "POINTS");
  const std::string last = ",1,Last_Point,T,S,8,300,";
  const std::string list = padTo(kHost, 8193 - last.size() - 2) + last + "\r\n";
  ASSERT_EQ(list.size(), 8193u);
  write("POINTS.001", list);
  convert();
  EXPECT_EQ(output(), crlf({"Boss,2:1/2", last}));
}

// A CR that ends an 8192-byte block takes the LF that starts the next one
// along, and only an LF: behind a lone CR the Host line stays a Host line.
TEST(PointlistReading, ACrEndingABlockKeepsTheNextLineWhole) {
  for (const std::string next : {"\nHost,1,1/3,T,S,9,3,", "Host,1,1/3,T,S,9,3,"}) {
    SCOPED_TRACE(next[0] == '\n' ? "CR LF" : "lone CR");
    ConversionFixture f;
    f.setRow(1, "POINTS");
    const std::string line = pointLine(200);  // cut at once: more than 200 are buffered with its CR
    const std::string list = padTo(kHost, 8191 - line.size()) + line + "\r" + next + "\r\n,2,Second,T,S,8,300,\r\n";
    ASSERT_EQ(list[8191], '\r');
    f.write("POINTS.001", list);
    f.convert();
    EXPECT_EQ(f.output(), crlf({"Boss,2:1/2", line, "Boss,2:1/3", ",2,Second,T,S,8,300,"}));
  }
}

// The list is read in blocks of 8192 bytes, and lines are cut while more than
// 200 characters are buffered: a line of up to 200 characters is whole when it
// is cut; a longer one whose line end lies in the next block ends the run.
TEST(PointlistReading, ALineOver200CharactersWithoutItsEndIsError5) {
  struct Case {
    std::size_t length;
    std::size_t endsAt;  // the line's CR is the first byte behind this
    int error;
  };
  const Case cases[] = {{200, 8192, 0}, {201, 8192, 5}, {201, 4096, 0}, {201, 8192 + 4096, 0}, {201, 2 * 8192, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " characters ending at " + std::to_string(c.endsAt));
    ConversionFixture f;
    f.setRow(1, "POINTS");
    const std::string line = pointLine(c.length);
    f.write("POINTS.001", padTo(kHost, c.endsAt - c.length) + line + "\r\n,2,P,T,S,8,300,\r\n");
    EXPECT_EQ(runErrorOf([&] { f.convert(); }), c.error);
    if (c.error == 0) {
      EXPECT_TRUE(f.output().ends_with(crlf({line, ",2,P,T,S,8,300,"})));
    }
  }
}

// A line is a boss line by its first four characters "Boss", whatever follows
// them: a comma or a blank.
TEST(PointlistReading, AListConfiguredAs3DHoldingBossLinesIsIncludedOnce) {
  for (const std::string boss : {"Boss,2:345/6", "Boss 2:345/6"}) {
    SCOPED_TRACE(boss);
    ConversionFixture f;
    f.setRow(1, "POINTS");
    // The first host's segment has moved on to fileBuffer, the second's is
    // still in segmentBuffer: neither is written.
    const std::vector<std::string> lines = {"Host,1,1/2,T,S,9,3,", ",1,Point_One,T,S,8,300,", "Host,1,1/3,T,S,9,3,",
                                            ",1,Point_Two,T,S,8,300,", boss, ",1,Four,T,S,1,300,"};
    std::string list;
    for (const std::string& line : lines) list += line + "\r\n";
    f.write("POINTS.001", list);
    f.convert();
    const std::string included = ";POINTS.001, included by " + f.p.run.programTitle;
    const std::string header = crlf({";" + std::string(78, '#'), included, ";"});
    EXPECT_EQ(f.output(), header + list);
    EXPECT_EQ(f.log(), crlf({"+ 14:05:09  converting POINTS.001",
                             "? 14:05:09  including POINTS configured as 3D, really is 4D",
                             "+ 14:05:09  including POINTS.001 to FDPOINT.PVT"}));
    EXPECT_EQ(f.tp.console.rowText(19).substr(5, 68), std::string(68, ' '));
  }
}

// A "Boss" line behind a segment that was written ahead: the file holds what
// it holds when nothing is written ahead. What was written before (an earlier
// list, 10000 characters of this one, a long segment moved on) stays; what
// the buffers held is cut off again.
TEST(PointlistReading, ABossLineBehindASegmentWrittenAheadGivesTheSameFile) {
  const std::size_t bound = 2000;
  const std::string longPoints = testing::pointLines(12000);
  const std::string small = ",1,Point_One,T,S,8,300,\r\n";
  const std::string host3 = "Host,1,1/3,T,S,9,3,\r\n";
  const std::string fourD = "Boss,2:345/6\r\n,1,Four,T,S,1,300,\r\n";
  struct Case {
    std::string what;
    std::string list;
    bool cut;
  };
  const Case cases[] = {
      {"a long segment", kHost + longPoints + fourD, true},
      {"a long segment behind a moved one", kHost + small + host3 + longPoints + fourD, true},
      {"a long segment behind 10000 characters written", kHost + testing::pointLines(10100) + host3 + longPoints + fourD,
       true},
      {"long points before the first Host line", longPoints + fourD, true},
      {"a short segment behind a long one moved on", kHost + longPoints + host3 + small + fourD, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string files[2];
    for (const bool bounded : {false, true}) {
      ConversionFixture f;
      f.p.output.buffers.setSegmentBound(bounded ? bound : std::numeric_limits<std::size_t>::max());
      f.setRow(1, "FIRST");
      f.setRow(2, "POINTS");
      f.write("FIRST.001", kSampleList);
      f.write("POINTS.001", c.list);
      f.convert();
      files[bounded] = f.output();
      EXPECT_EQ(f.files.cuts.size(), bounded && c.cut ? 1u : 0u);
    }
    EXPECT_TRUE(files[0] == files[1]) << files[1].size() << " bytes instead of " << files[0].size();
    EXPECT_TRUE(files[0].starts_with(kSampleOutput));
    EXPECT_TRUE(files[0].ends_with(fourD));
  }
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

// Lists as they are kept by hand: the last line ends at the end of the file,
// with or without its line end, and a Ctrl-Z ends the text wherever it stands
// (a "Boss" line behind it does not make the list 4D, nor do the bytes behind
// it count in the rest). A rest of up to 5 characters, every line end counted
// as CR LF, is dropped: no list line is that short.
TEST(PointlistReading, TheLastLineNeedsNoLineEndAndACtrlZEndsTheList) {
  struct Case {
    std::string rest;
    std::string points;  // converted behind point 1; "error 5": the run ends
  };
  const std::string two = ",2,Point,T,S,8,300,";
  const Case cases[] = {
      {"", ""},
      {"\x1A", ""},
      {",1,P,", ""},
      {two, two + "\r\n"},
      {two + "\n", two + "\r\n"},
      {two + "\x1A", two + "\r\n"},
      {two + "\x1A" ",3,Junk,T,S,8,300,\r\nBoss,2:3/4\r\n", two + "\r\n"},
      {two + "\r\n\x1A" "Host,1,3/4,T,S,9,3,\r\n,5,P,T,S,8,300,", two + "\r\n"},
      {"\x1A" + std::string(300, 'x'), ""},
      // a last line longer than the lines cut at once, its blanks the keyword
      {two + "\r\n" + std::string(250, ' ') + two, two + "\r\n" + two + "\r\n"},
      {",1,P,T", "error 5"},
      // one rule for every line end: a rest of 4 characters and its line end
      {",1,P\r\n", "error 5"},
      {",1,P\n", "error 5"},
      {",1,P\r", "error 5"},
      {",1,\r", ""},
      // nothing behind a Ctrl-Z is read
      {"ab\x1A", ""},
      {"ab\x1A" "cdefgh", ""},
      {",1,P,\x1A" "T", ""},
      {",1,P,T\x1A" "T", "error 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rest \"" + c.rest.substr(0, 40) + "\"");
    ConversionFixture f;
    f.setRow(1, "POINTS");
    f.write("POINTS.001", "Host,1,1/2,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\n" + c.rest);
    const int error = runErrorOf([&] { f.convert(); });
    EXPECT_EQ(error, c.points == "error 5" ? 5 : 0);
    if (error == 0) {
      EXPECT_EQ(f.output(), "Boss,2:1/2\r\n,1,Point,T,S,8,300,\r\n" + c.points);
      EXPECT_EQ(f.log().find("4D"), std::string::npos);
    }
  }
}

// At the year's end the December list is converted, as its day number says,
// and the log names the January one that is newer; a list of a later day
// that is also the newer one is taken without a word.
TEST(PointlistReading, ANewerListOfAnEarlierDayIsNamed) {
  for (const bool yearEnd : {true, false}) {
    SCOPED_TRACE(yearEnd);
    ConversionFixture f;
    f.setRow(1, "POINTS24");
    f.write("POINTS24.360", "Host,1,1/2,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\n");
    f.write("POINTS24.004", "Host,1,1/3,T,S,9,3,\r\n,1,Point,T,S,8,300,\r\n");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(f.tp.posixPath(yearEnd ? "POINTS24.360" : "POINTS24.004"), now - std::chrono::hours(24 * 9));
    f.convert();
    EXPECT_EQ(f.output(), "Boss,2:1/2\r\n,1,Point,T,S,8,300,\r\n");
    const std::string note = "? 14:05:09  POINTS24.360 taken by its day number, but POINTS24.004 is newer by its file date: remove POINTS24.360 to take it\r\n";
    EXPECT_EQ(f.log(), (yearEnd ? note : "") + "+ 14:05:09  converting POINTS24.360\r\n");
  }
}

// Error 5 carries the line it met: its number, its text cut to 60 characters
// and what is wrong with it, for stderr. Lines count as a text editor counts
// them: empty lines and comments too, a bare LF a line end.
TEST(PointlistReading, Error5CarriesItsLine) {
  struct Case {
    std::string list;
    std::int64_t line;
    std::string text;
    std::string wrong;  // how it begins
  };
  const std::string host = "Host,1,1/2,T,S,9,3,\r\n";
  const std::string point = ",1,Point,T,S,8,300,\r\n";
  const std::string longLine = ",2," + std::string(9000, 'x');  // its end is not in the blocks read
  const std::string fewFields = "4 fields, a point line needs 6 up to its phone";
  const Case cases[] = {
      {host + point + ",2,P,T\r\n" + point, 3, ",2,P,T", fewFields},
      {";c\r\n\r\n" + host + "\n" + point + "Zone,12345\r\n", 6, "Zone,12345", "no comma after \"1234\""},
      {host + "Host,1,1/3\r\n", 2, "Host,1,1/3", "no comma after \"1/3\""},
      {host + point + longLine + "\r\n" + std::string(9000, ';') + "\r\n", 3, longLine.substr(0, 60),
       "no line end within "},
      {host + point + ",2,P," + std::string(100, 'y'), 3, ",2,P," + std::string(55, 'y'), fewFields},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ConversionFixture f;
    f.setRow(1, "POINTS");
    f.write("POINTS.001", c.list);
    const RunError failure = testing::runFailureOf([&] { f.convert(); });
    EXPECT_EQ(failure.number, 5);
    EXPECT_EQ(failure.line, c.line);
    EXPECT_EQ(failure.lineText, c.text);
    EXPECT_TRUE(failure.malformed.starts_with(c.wrong)) << failure.malformed;
  }
}

}  // namespace
}  // namespace korvane
