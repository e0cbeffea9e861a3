#include "conversion/line_parser.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <random>

#include "conversion/run_sink.h"
#include "errors/error_handler.h"
#include "screen/primitives.h"
#include "support/conversion_fixture.h"
#include "util/text.h"

namespace korvane {
namespace {

using testing::ConversionFixture;
using testing::runErrorOf;

// Row 1 is POINTS in zone 2 and is being converted.
struct OnePointsRow : ConversionFixture {
  OnePointsRow() {
    setRow(1, "POINTS", "2");
    p.conversion.row = 1;
    armHandler(p, Handler::Conversion);
  }
  // The lookup is off: it reads no nodelist, sends no report.
  std::shared_ptr<NetmailRun> netmail;
  RunSink sink{netmail};
  ListReading reading{sink};
};

struct LineParser : ::testing::Test, OnePointsRow {};

struct HostCase {
  std::string line;
  std::string includeFlags;
  std::string bossAddress;
  std::string bossPhone;
  std::string bossTail;
  std::string segment;  // empty: rejected
  std::string log;
};

TEST(LineParsing, HostLines) {
  const HostCase cases[] = {
      {"Host,20001,123/45,Town,Jane,49-30-1,9600,CM,XA", "Y", "123/45", "49-30-1", "9600,CM,XA",
       "Boss,2:123/45\r\n", ""},
      {"Host,20001,123/45,Town,Jane,49-30-1,9600,CM,XA", "N", "123/45", "49-30-1", "9600",
       "Boss,2:123/45\r\n", ""},
      // ends with its speed: valid, the speed alone with flags off
      {"Host,20001,123/45,Town,Jane,49-30-1,9600", "N", "123/45", "49-30-1", "9600",
       "Boss,2:123/45\r\n", ""},
      // the phone is the last field: taken when it starts with a digit
      {"Host,1,123/45,Town,Jane,49-30-2", "Y", "123/45", "49-30-2", "49-30-2", "Boss,2:123/45\r\n", ""},
      {"Host,1,2:123/45,T,J,49-1,300,", "Y", "123/45", "49-1", "300,", "Boss,2:123/45\r\n",
       "? 14:05:09  wrong hostentry, fixed (2:123/45)\r\n"},
      {"Host,1,123:45/6,T,J,49-1,300,", "Y", "45/6", "49-1", "300,", "Boss,2:45/6\r\n",
       "? 14:05:09  wrong hostentry, fixed (123:45/6)\r\n"},
      // prefixes of up to three characters are removed; a longer one stays,
      // and what it leaves is no address
      {"Host,1,1234:5/6,T,J,49-1,300,", "Y", "1234:5/6", "49-1", "300,", "",
       "? 14:05:09  Error at 1234:5/6 , canceled !\r\n"},
      {"Host,1,Some_Name,T,J,49-1,300,", "Y", "Some_Name", "49-1", "300,", "",
       "? 14:05:09  Error at Some_Name , canceled !\r\n"},
  };
  for (const HostCase& c : cases) {
    OnePointsRow fresh;
    fresh.p.settings.includeFlags = c.includeFlags;
    fresh.p.output.buffers.startSegment(";\r\n");
    handleHostLine(fresh.p, c.line, fresh.reading);
    const HostContext& host = fresh.p.host;
    SCOPED_TRACE(c.line + " flags " + c.includeFlags);
    EXPECT_EQ(host.bossAddress, c.bossAddress);
    EXPECT_EQ(host.bossPhone, c.bossPhone);
    EXPECT_EQ(host.bossTail, c.bossTail);
    EXPECT_EQ(host.skipPoints, c.segment.empty());
    EXPECT_EQ(fresh.p.output.buffers.segmentBuffer(), c.segment.empty() ? ";\r\n" : c.segment);
    EXPECT_EQ(fresh.log(), c.log);
    EXPECT_EQ(fresh.p.errors.errorNumber, 0);
  }
}

// Only net/node, two numbers of 0-65535, is a boss's address (its net
// starting with 1-9); every other address field is a name, cancelled here as
// the lookup is off. Taken as an address, "24x0/3" became boss 24/0.
TEST(LineParsing, OnlyNetNodeIsAnAddress) {
  struct Case {
    std::string field;
    bool accepted;
  };
  const Case cases[] = {
      {"24/3", true},          {"1/0", true},           {"65535/65535", true},  {"2:123/45", true},
      {"24/03", true},         {"65536/1", false},      {"1/65536", false},     {"100000/1", false},
      {"7Hills_Net", false},   {"213.146.118.189", false}, {"51st_State", false}, {"24x0/3", false},
      {"24/3x", false},        {"24/3 ", false},        {"24/", false},         {"/3", false},
      {"24/3/4", false},       {"24/3.1", false},       {"24", false},          {"0/3", false},
      {"1234:5/6", false},     {"24/-3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    OnePointsRow fresh;
    fresh.p.settings.nodelistLookup = "N";
    handleHostLine(fresh.p, "Host,1," + c.field + ",T,J,49-1,300,", fresh.reading);
    EXPECT_EQ(fresh.p.host.skipPoints, !c.accepted);
    if (c.accepted) {
      const std::string address = c.field.substr(c.field.find(':') + 1);
      EXPECT_EQ(fresh.p.output.buffers.segmentBuffer(), "Boss,2:" + address + "\r\n");
    } else {
      EXPECT_TRUE(fresh.log().ends_with("  Error at " + c.field + " , canceled !\r\n")) << fresh.log();
    }
  }
}

// The Host line's fields as the rules put them, one field dropped after the
// other (a text without a comma keeps what it has): the reader finds them all
// in one pass and must give the same on any line, short or odd ones too.
struct HostFields {
  std::optional<std::string> phone;  // none: the previous boss's phone stays
  std::string tail;
  std::string addressField;
  std::string net;
};

HostFields hostFieldsByTheRules(std::string_view line, bool flags) {
  const auto drop = [](std::string_view text) {
    const auto comma = text.find(',');
    return comma == std::string_view::npos ? text : text.substr(comma + 1);
  };
  const auto upToComma = [](std::string_view text) { return text.substr(0, text.find(',')); };
  const std::string_view rest = drop(drop(line));
  std::string_view tail = drop(drop(drop(rest)));
  HostFields fields;
  if (tail.find(',') != std::string_view::npos) {
    fields.phone = std::string(upToComma(tail));
  } else if (!tail.empty() && tail.front() >= '1' && tail.front() <= '9') {
    fields.phone = std::string(tail);
  }
  tail = drop(tail);
  fields.tail = flags ? tail : upToComma(tail);
  fields.addressField = upToComma(rest);
  const auto slash = rest.find('/');
  fields.net = slash == std::string_view::npos ? "000" : rest.substr(0, slash);
  return fields;
}

TEST(LineParsing, HostFieldsOfAnyLineAreTheRulesOnes) {
  std::mt19937 random(11);
  const char* const pieces[] = {"1", "123/45", "2:3/4", "", "Name", "a/b", "T", "49-1", "-Unpublished-", "300", "xa"};
  for (int round = 0; round < 2000; ++round) {
    std::string line = "Host";
    for (unsigned field = random() % 10; field > 0; --field) {
      line += random() % 6 == 0 ? "" : ",";
      line += pieces[random() % std::size(pieces)];
    }
    for (const bool flags : {true, false}) {
      OnePointsRow fresh;
      fresh.p.settings.includeFlags = flags ? "Y" : "N";
      fresh.p.settings.nodelistLookup = "N";
      fresh.p.host.bossPhone = "previous";
      testing::runErrorOf([&] { handleHostLine(fresh.p, line, fresh.reading); });
      showHostNet(fresh.p);
      const HostFields expected = hostFieldsByTheRules(line, flags);
      SCOPED_TRACE(line + (flags ? " flags" : " no flags"));
      EXPECT_EQ(fresh.p.host.bossPhone, expected.phone.value_or("previous"));
      EXPECT_EQ(fresh.p.host.bossTail, expected.tail);
      // The address field as read is what a removed zone prefix's line names.
      const std::string log = fresh.log();
      for (std::size_t at = log.find("fixed ("); at != std::string::npos; at = log.find("fixed (", at + 1)) {
        EXPECT_EQ(log.substr(at + 7, expected.addressField.size() + 1), expected.addressField + ")");
      }
      EXPECT_EQ(fresh.tp.console.rowText(14).substr(51, 5), alignRight(expected.net, 5));
    }
  }
}

TEST_F(LineParser, APhoneFieldThatIsNoNumberKeepsThePreviousBossPhone) {
  handleHostLine(p, "Host,1,123/45,T,J,49-1,300,", reading);
  handleHostLine(p, "Host,1,123/46,T,J,-Unpublished-", reading);
  EXPECT_EQ(p.host.bossPhone, "49-1");
}

// The mailer reads "Boss," lines only: a Down, Hold or Pvt address is
// rejected and puts no mark in front of the boss lines after it.
TEST_F(LineParser, ADownHoldOrPvtHostLeavesLaterBossLinesPlain) {
  for (const char* address : {"down", "HOLD", "Pvt"}) {
    handleHostLine(p, "Host,1," + std::string(address) + ",T,J,49-1,300,", reading);
    EXPECT_TRUE(p.host.skipPoints) << address;
    handleHostLine(p, "Host,1,123/45,T,J,49-1,300,", reading);
    EXPECT_EQ(p.output.bossLine, "Boss,2:123/45") << address;
  }
}

// The net is shown with the progress, once per block of the list: the last
// Host line's, and only once.
TEST_F(LineParser, TheNetIsShownWithItsZonePrefix) {
  const std::string untouched = tp.console.rowText(14);
  handleHostLine(p, "Host,1,2:123/45,T,J,49-1,300,", reading);
  EXPECT_EQ(tp.console.rowText(14), untouched);
  showHostNet(p);
  EXPECT_EQ(tp.console.rowText(14).substr(51, 5), "2:123");
  handleHostLine(p, "Host,1,7/1,T,J,49-1,300,", reading);
  handleHostLine(p, "Host,1,Name,T,J,49-1,300,", reading);
  showHostNet(p);
  EXPECT_EQ(tp.console.rowText(14).substr(51, 5), "  000");
  printAt(tp.console, 14, 52, "xxxxx", 11);
  showHostNet(p);  // nothing new to show
  EXPECT_EQ(tp.console.rowText(14).substr(51, 5), "xxxxx");
}

TEST_F(LineParser, AHostSegmentOfMoreThan30CharactersMovesOnAtTheNextHost) {
  handleHostLine(p, "Host,1,123/45,T,J,49-1,300,", reading);
  p.output.buffers.segmentEnd() += ",1,a,b,c,d,300,\r\n";  // 32 characters in all
  handleHostLine(p, "Host,1,123/46,T,J,49-1,300,", reading);
  EXPECT_EQ(p.output.buffers.fileBuffer(), "Boss,2:123/45\r\n,1,a,b,c,d,300,\r\n");
  p.output.buffers.segmentEnd() += ",1,a,b,c,d,3,\r\n";  // exactly 30
  handleHostLine(p, "Host,1,123/47,T,J,49-1,300,", reading);
  EXPECT_EQ(p.output.buffers.fileBuffer(), "Boss,2:123/45\r\n,1,a,b,c,d,300,\r\n");
  EXPECT_EQ(p.output.buffers.segmentBuffer(), "Boss,2:123/47\r\n");
}

TEST_F(LineParser, AHostWithoutACommaAfterItsAddressIsError5) {
  EXPECT_EQ(runErrorOf([&] { handleHostLine(p, "Host,1,123/45", reading); }), 5);
}

struct PointCase {
  std::string phonePolicy;
  std::string line;
  std::string converted;  // without its line end; empty: nothing written
  std::string log;
  int errorNumber;
};

TEST(LineParsing, PointLines) {
  const PointCase cases[] = {
      {"Y", ",1,Jane_Point,Town,Joe,49-30-1,9600,XA", ",1,Jane_Point,Town,Joe,-unpublished-,9600,CM,XA",
       "", 0},
      {"Y", ",2,Home,Other,Ann,49-30-7,14400,v32b,XA", ",2,Home,Other,Ann,49-30-7,14400,V32B,XA", "", 0},
      {"Y", "Pvt,7,Sys,Town,Name,-Unpublished-,9600,", ",7,Sys,Town,Name,-Unpublished-,9600,", "", 0},
      {"Y", ",5,Sys,Town,Name,49-1-2", "",
       "? 14:05:09  wrong pointentry (missing phone# or komma), stripped (2:Sys)\r\n", 0},
      {"Y", ",5,Sys,Town,Name,49-1-2,9600", ",5,Sys,Town,Name,49-1-2,9600,",
       "? 14:05:09  wrong pointentry (missing komma), stripped \r\n", 201},
      // the boss's phone with no comma after the speed: the boss's flags
      {"Y", ",5,Sys,Town,Name,49-30-1,9600", ",5,Sys,Town,Name,-unpublished-,9600,CM,XA",
       "? 14:05:09  wrong pointentry (missing komma), stripped \r\n", 201},
      // left out before its speed is read: no error 201
      {"S", ",5,Sys,Town,Name,49-30-1,9600", "", "", 0},
      {"S", ",5,Sys,Town,Name,49-30-9,9600,", ",5,Sys,Town,Name,49-30-9,9600,", "", 0},
  };
  for (const PointCase& c : cases) {
    OnePointsRow fresh;
    fresh.setPolicies("S", c.phonePolicy, "Y");
    handleHostLine(fresh.p, "Host,20001,123/45,Town,Jane,49-30-1,9600,cm,XA", fresh.reading);
    const std::string before(fresh.p.output.buffers.segmentBuffer());
    convertPointLine(fresh.p, publicationPolicy(fresh.p.settings), c.line);
    SCOPED_TRACE(c.line + " policy " + c.phonePolicy);
    EXPECT_EQ(fresh.p.output.buffers.segmentBuffer(), before + (c.converted.empty() ? "" : c.converted + "\r\n"));
    EXPECT_EQ(fresh.log(), c.log);
    EXPECT_EQ(fresh.p.errors.errorNumber, c.errorNumber);
  }
}

TEST_F(LineParser, APointLineWithoutItsSysopCommaIsError5) {
  handleHostLine(p, "Host,1,123/45,T,J,49-1,300,", reading);
  const PublicationPolicy policy = publicationPolicy(p.settings);
  EXPECT_EQ(runErrorOf([&] { convertPointLine(p, policy, ",5,Sys,Town,Name"); }), 5);
}

TEST_F(LineParser, ZoneLines) {
  handleZoneLine(p, "Zone,3,Europe");
  EXPECT_EQ(p.settings.pointlistTable[0].referenceZone, "3");
  EXPECT_EQ(tp.console.rowText(14).substr(36, 3), "  3");
  p.settings.pointlistTable[0].referenceZone = "";
  handleZoneLine(p, "Zone,4,Europe");
  EXPECT_EQ(p.settings.pointlistTable[0].referenceZone, "");
  // The zone is read from the field's first four characters.
  p.settings.pointlistTable[0].referenceZone = "2";
  handleZoneLine(p, "Zone,123,x");
  EXPECT_EQ(p.settings.pointlistTable[0].referenceZone, "123");
  EXPECT_EQ(runErrorOf([&] { handleZoneLine(p, "Zone,1234,x"); }), 5);
}

}  // namespace
}  // namespace korvane
