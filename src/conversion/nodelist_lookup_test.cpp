#include "conversion/nodelist_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "support/conversion_fixture.h"
#include "support/forwarding_file_system.h"

namespace korvane {
namespace {

using testing::ConversionFixture;
using testing::crlf;
using testing::runErrorOf;
using testing::runFailureOf;

// The POSIX file system, counting the opens of every name and the changes of
// directory.
class CountingFiles : public testing::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  void changeDirectory(const std::string& path) override {
    ++directoryChanges;
    ForwardingFileSystem::changeDirectory(path);
  }
  std::vector<std::string> findAll(const std::string& pattern) override {
    ++searches[pattern];
    return ForwardingFileSystem::findAll(pattern);
  }
  std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
    ++opens[path];
    return ForwardingFileSystem::open(path, mode, share, access);
  }

  std::map<std::string, int> opens;
  std::map<std::string, int> searches;
  int directoryChanges = 0;
};

// Zone 1 first, as in the world nodelist; phones that a substring search, a
// placeholder or a scan across zones would confuse.
const std::string kNodelist = crlf({
    ";A nodelist",
    "Zone,1,America,Somewhere,Zone_Op,1-1-1,9600,CM",
    "Host,100,Net_100,Town,Net_Op,1-100-0,9600,CM",
    ",1,Twin_Of_Seven,Town,Op,49-246-7,9600,",  // zone 1 has this phone too
    ",2,American,Town,Op,1-212-5,9600,",
    "Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM",
    ",20,Zone_Node,Town,Op,49-2-20,9600,",
    "Region,24,Region_24,Town,Reg_Op,49-24-0,9600,CM",
    ",60,Independent,Town,Op,49-24-60,9600,",
    "Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM",
    ",5,Other_Box,Town,Other_Op,49-246-5,9600,",
    ",6,Longer,Town,Op_6,149-246-7,9600,",  // ends with node 7's phone
    ",7,Seven,Town,Op_7,49-246-7,9600,",
    "Hub,100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA",
    "Host,250,Net_250,Town,Net_Op,49-250-0,9600,CM",
    "Pvt,3,in_49-77-3_town,Town,Op,-Unpublished-,300,",
    ",4,Placeholder,Town,Op,00-00-000000,300,",
    "Zone,3,Elsewhere,Somewhere,Zone_Op,27-1-1,9600,CM",
    "Host,30,Net_30,Town,Net_Op,27-30-0,9600,CM",
    ",5,Twin_Of_Five,Town,Op,49-246-5,9600,",
    ",9,Beyond,Town,Op,27-99-9,9600,",
});

struct NodelistLookup : ::testing::Test, ConversionFixture {
  NodelistLookup() {
    p.settings.nodelistLookup = "Y";
    setRow(1, "POINTS");
    write("NODELIST.123", kNodelist);
  }
  // One rejected host with the given phone and a point behind it.
  void convertHost(const std::string& phone) {
    write("POINTS.001", crlf({"Host,20002,Sue's_Box,Town_Two,Sue_Boss," + phone + ",9600,XA",
                              ",1,Sue_Point,Town_Two,Sue_P,1-2-3,9600,"}));
    convert();
  }
};

// A nodelist kept by hand: its last line needs no line end, and a Ctrl-Z
// ends it wherever it stands (the line behind it is not looked at).
TEST(NodelistLookingUp, TheLastLineNeedsNoLineEndAndACtrlZEndsTheNodelist) {
  const std::string head = crlf({"Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM", "Host,246,Net_246,T,O,49-246-0,9600,"});
  const std::string node = ",100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA";
  struct Case {
    std::string nodelist;
    std::string bossLine;  // empty: not found
  };
  const Case cases[] = {
      {head + node, "Boss,2:246/100"},
      {head + node + "\x1A", "Boss,2:246/100"},
      {head + node + "\x1A\r\n" + "Host,250,Net_250,T,O,49-250-0,9600,", "Boss,2:246/100"},
      {head + "\x1A" + node, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodelist.substr(head.size()));
    ConversionFixture f;
    f.p.settings.nodelistLookup = "Y";
    f.setRow(1, "POINTS");
    f.write("NODELIST.123", c.nodelist);
    f.write("POINTS.001", crlf({"Host,20002,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA",
                                ",1,Sue_Point,Town_Two,Sue_P,1-2-3,9600,"}));
    f.convert();
    EXPECT_EQ(f.output(), c.bossLine.empty() ? "" : crlf({c.bossLine, ",1,Sue_Point,Town_Two,Sue_P,1-2-3,9600,"}));
  }
}

// The reference nodelist of December is still the one looked up in; the
// newer one of January is named, once a run however many rows share it.
TEST_F(NodelistLookup, ANewerNodelistOfAnEarlierDayIsNamedOnce) {
  write("NODELIST.360", kNodelist);
  write("NODELIST.004", "");
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(tp.posixPath("NODELIST.360"), now - std::chrono::hours(24 * 9));
  std::filesystem::last_write_time(tp.posixPath("NODELIST.123"), now - std::chrono::hours(24 * 200));
  setRow(2, "MORE");
  write("MORE.001", crlf({"Host,20002,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA", ",2,Other,T,O,1-2-4,9600,"}));
  convertHost("49-89-1");
  EXPECT_EQ(output(), crlf({"Boss,2:246/100", ",1,Sue_Point,Town_Two,Sue_P,1-2-3,9600,", "Boss,2:246/100",
                            ",2,Other,T,O,1-2-4,9600,"}));
  const std::string note =
      "NODELIST.360 taken by its day number, but NODELIST.004 is newer by its file date: remove NODELIST.360 and the 1 "
      "other version numbered above .004 to take it";
  EXPECT_NE(log().find(crlf({"? 14:05:09  Error at Sue's_Box, comparing to actual nodelist, please wait !",
                             "? 14:05:09  " + note})),
            std::string::npos)
      << log();
  EXPECT_EQ(log().find(note), log().rfind(note)) << log();
}

TEST_F(NodelistLookup, AHitAcceptsTheHostUnderTheAddressFound) {
  convertHost("49-89-1");
  EXPECT_EQ(output(), crlf({"Boss,2:246/100", ",1,Sue_Point,Town_Two,Sue_P,1-2-3,9600,"}));
  EXPECT_EQ(log(), crlf({"+ 14:05:09  converting POINTS.001",
                         "? 14:05:09  Error at Sue's_Box, comparing to actual nodelist, please wait !",
                         "? 14:05:09  Error at 246/100 , compared to actual nodelist",
                         "            changed to Boss,2:246/100"}));
  EXPECT_EQ(tp.console.beepCount(), 1);
  // The report's status line follows the hit message on row 19.
  const std::string status = "Error at 2:246/100";
  EXPECT_EQ(tp.console.rowText(19).substr(5, 68), std::string(25, ' ') + status + std::string(25, ' '));
  EXPECT_FALSE(p.conversion.lookupHit);
}

// Drawing is throttled: the wait message must be on the screen before the
// reference nodelist is sought and read, not only once the lookup is done.
TEST_F(NodelistLookup, ThePleaseWaitIsShownBeforeTheLookup) {
  convertHost("49-89-1");
  const std::vector<std::string>& shown = tp.display.presented;
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& screen) {
    return screen.find("comparing to actual nodelist, please wait !") != std::string::npos &&
           screen.find("Hit !") == std::string::npos;
  }));
}

// Only the line whose phone field is the host's phone, first in the zone's
// section, gives the boss.
TEST_F(NodelistLookup, WhereThePhoneIsFound) {
  struct Case {
    std::string zone;
    std::string phone;
    std::string bossLine;  // empty: not found
  };
  const Case cases[] = {
      {"2", "49-246-7", "Boss,2:246/7"},  // not node 6, whose phone ends with it, nor zone 1's twin
      {"2", "49-246-0", "Boss,2:246/0"},  // the net's own Host line
      {"2", "49-246-5", "Boss,2:246/5"},  // zone 3's twin comes later
      // Zone and Region lines head their nodes as Host lines do: the zone's
      // own nodes are in net 2, the region's independent nodes in net 24
      {"2", "49-1-1", "Boss,2:2/0"},
      {"2", "49-2-20", "Boss,2:2/20"},
      {"2", "49-24-0", "Boss,2:24/0"},
      {"2", "49-24-60", "Boss,2:24/60"},
      {"3", "27-99-9", "Boss,3:30/9"},    // a zone after other zones' sections
      {"3", "49-246-5", "Boss,3:30/5"},
      {"1", "1-212-5", "Boss,1:100/2"},
      {"2", "1-212-5", ""},               // another zone's system
      {"2", "27-99-9", ""},
      {"2", "49-77-3", ""},               // inside another node's name only
      {"2", "246-7", ""},                 // a part of a phone
      {"2", "-Unpublished-", ""},         // shared by many: not looked up
      {"2", "00-00-000000", ""},
      {"2", "", ""},
      {"4", "49-246-7", ""},              // no section of that zone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone + " " + c.phone);
    ConversionFixture f;
    f.p.settings.nodelistLookup = "Y";
    f.setRow(1, "POINTS", c.zone);
    f.write("NODELIST.123", kNodelist);
    f.write("POINTS.001", crlf({"Host,1,Name,T,S," + c.phone + ",300,", ",1,Sue_Point,Town_Two,Sue_P,1-2-3,9600,"}));
    f.convert();
    if (c.bossLine.empty()) {
      EXPECT_EQ(f.output(), "");
      EXPECT_TRUE(f.log().ends_with("? 14:05:09  Error at Name , canceled\r\n")) << f.log();
      const std::string message = "Not found, canceled !";
      EXPECT_EQ(f.tp.console.rowText(19).substr(29, message.size()), message);
    } else {
      EXPECT_EQ(f.output(), crlf({c.bossLine, ",1,Sue_Point,Town_Two,Sue_P,1-2-3,9600,"}));
    }
  }
}

// One sysop's lines on one phone, 49-30-1: his Region, Host and Hub lines
// come before his own node; a look-alike after it; lines with that phone in
// the zones around zone 2.
const std::string kSharedPhoneNodelist = crlf({
    "Zone,1,America,Somewhere,Zone_Op,1-1-1,9600,CM",
    "Host,100,Net_100,Town,Net_Op,1-100-0,9600,CM",
    ",3,Ann's_Box,Town,Ann,49-30-1,9600,",
    ",4,Bob's_Box,Town,Bob,49-30-1,9600,",
    "Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM",
    "Region,24,Region_24,Town,Ann,49-30-1,9600,CM",
    "Host,246,Net_246,Town,Ann,49-30-1,9600,CM",
    "Hub,100,Ann_Hub,Town,Ann,49-30-1,9600,",
    ",5,Other_Box,Town,Other,49-30-5,9600,",
    ",7,Ann's_Box,Town,Ann,49-30-1,9600,",
    ",8,ANN_S-BOX,Town,Ann,49-30-1,9600,",
    ",9,_-_,Town,Ann,49-30-1,9600,",
    "Zone,3,Elsewhere,Somewhere,Zone_Op,27-1-1,9600,CM",
    "Host,30,Net_30,Town,Net_Op,27-30-0,9600,CM",
    ",6,Cat_Box,Town,Cat,49-30-1,9600,",
});

// Of the lines with the host's phone, the first whose system name is the
// name the Host line gives wins, names compared by their letters and digits
// without regard to case; without such a line, the first line with the phone.
TEST_F(NodelistLookup, TheNameDecidesAmongLinesSharingThePhone) {
  struct Case {
    std::string zone;
    std::string name;
    std::string bossLine;
  };
  const Case cases[] = {
      {"2", "Ann's_Box", "Boss,2:246/7"},   // not the coordinator lines before it, nor node 8 after it
      {"2", "ann_s_box.", "Boss,2:246/7"},  // case and punctuation
      {"2", "ANN'S-BOX", "Boss,2:246/7"},
      {"2", "Ann_Hub", "Boss,2:246/100"},
      {"2", "NET_246", "Boss,2:246/0"},
      {"2", "Region-24", "Boss,2:24/0"},
      {"2", "Someone_Else", "Boss,2:24/0"},  // no line of that name: the first with the phone
      {"2", "-_-", "Boss,2:24/0"},           // a name without letters or digits matches none, not node 9
      {"2", "Bob's_Box", "Boss,2:24/0"},     // a name only in zone 1's section
      {"2", "Cat_Box", "Boss,2:24/0"},       // and in zone 3's
      {"1", "Ann's_Box", "Boss,1:100/3"},
      {"1", "Bob's_Box", "Boss,1:100/4"},
      {"3", "Ann's_Box", "Boss,3:30/6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone + " " + c.name);
    ConversionFixture f;
    f.p.settings.nodelistLookup = "Y";
    f.setRow(1, "POINTS", c.zone);
    f.write("NODELIST.123", kSharedPhoneNodelist);
    f.write("POINTS.001", crlf({"Host,1," + c.name + ",T,S,49-30-1,300,", ",1,P,T,S,1-2-3,300,"}));
    f.convert();
    EXPECT_EQ(f.output(), crlf({c.bossLine, ",1,P,T,S,1-2-3,300,"}));
  }
}

// An unpublished phone is cancelled without reading a nodelist, so even a
// missing one is no error.
TEST_F(NodelistLookup, AnUnpublishedPhoneReadsNoNodelist) {
  setRow(1, "POINTS", "2", "3", "NONE");
  convertHost("-Unpublished-");
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(log().ends_with("? 14:05:09  Error at Sue's_Box , canceled\r\n")) << log();
}

TEST_F(NodelistLookup, SwitchedOffTheHostIsCancelled) {
  p.settings.nodelistLookup = "N";
  convertHost("49-89-1");
  EXPECT_EQ(output(), "");
  EXPECT_EQ(log(), crlf({"+ 14:05:09  converting POINTS.001", "? 14:05:09  Error at Sue's_Box , canceled !"}));
  EXPECT_EQ(tp.console.beepCount(), 0);
}

TEST_F(NodelistLookup, TwoRejectedHostsReadTheNodelistOnce) {
  closeLog(p);
  CountingFiles counting(tp.files);
  Platform platform{counting, tp.console, tp.keyboard, tp.clock, tp.environment};
  Program q(platform);
  q.settings = p.settings;
  q.run = p.run;
  q.output.outputFileName = "FDPOINT.PVT";
  openLog(q, "KORVANE.LOG");
  write("POINTS.001", crlf({"Host,1,Seven,T,S,49-246-7,300,", ",1,P,T,S,1-1,300,",
                            "Host,1,Eight,T,S,49-246-5,300,", ",1,Q,T,S,1-1,300,"}));
  startPrivateNodelist(q);
  convertAllLists(q);
  completePrivateNodelist(q);
  EXPECT_EQ(output(), crlf({"Boss,2:246/7", ",1,P,T,S,1-1,300,", "Boss,2:246/5", ",1,Q,T,S,1-1,300,"}));
  // Found once and read once; the second search and open, at its finding,
  // compare its file date with its dated siblings' (the year's end).
  EXPECT_EQ(counting.searches["NODELIST.???"], 2);
  EXPECT_EQ(counting.opens["NODELIST.123"], 2);
  // The lookups read in the nodelist directory the conversion entered once;
  // none walks to it again from the drive's root.
  EXPECT_EQ(counting.directoryChanges, 0);
}

TEST_F(NodelistLookup, AMissingReferenceNodelistIsError53) {
  setRow(1, "POINTS", "2", "3", "NONE");
  const RunError failure = runFailureOf([&] { convertHost("49-89-1"); });
  EXPECT_EQ(failure.number, 53);
  EXPECT_EQ(failure.file, "NONE.001");
}

TEST_F(NodelistLookup, Error5Cases) {
  // no comma after the Host line's phone
  write("POINTS.001", crlf({"Host,1,Name,T,S,49-246-7"}));
  EXPECT_EQ(runErrorOf([&] { convert(); }), 5);
  // a hit line whose window holds no number
  write("NODELIST.123", crlf({"Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM", "Down,x,Name,T,O,49-5-5,300,"}));
  write("POINTS.001", crlf({"Host,1,Name,T,S,49-5-5,300,"}));
  EXPECT_EQ(runErrorOf([&] { convert(); }), 5);
}

}  // namespace
}  // namespace korvane
