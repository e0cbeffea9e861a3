// Whole conversion runs, in-process, that write a private nodelist: the sample
// list under the sitename policies with and without flags, a boss found in the
// reference nodelist, and runs that end early.

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "conversion/conversion_test_support.h"
#include "driver/startup.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::kSampleList;
using testing::kSampleOutput;
using testing::readFile;
using testing::TestPlatform;
using testing::writeFile;

const std::string kHeader = "\r\n----------  Fri 07 Mar 1997 KORVANE/2 v1.82\xE1" "3\r\n";
const std::string kClosing = "- 14:05:09  have fun....\r\n";

// Row 1 is POINTS24 in zone 2 with the reference nodelist NODELIST;
// sitenames, differing phones, lookup off.
Settings sampleSettings(const std::string& includeFlags) {
  Settings settings;
  settings.pointlistTable = {};
  settings.pointlistTable[0] = {"POINTS24", "NODELIST", "2", "3"};
  settings.phonePolicy = "Y";
  settings.nodelistLookup = "N";
  settings.netmailOnError = "N";
  settings.systemNameSource = "S";
  settings.includeFlags = includeFlags;
  return settings;
}

struct NodeRun {
  explicit NodeRun(const Settings& settings) { writeFile(tp.host("setup0.kr"), buildConfigRecord(settings)); }
  int run() { return runProgram("/C", tp.platform); }
  std::string read(const std::string& name) { return readFile(tp.host(name)); }
  TestPlatform tp;
};

const std::string kFourList = crlf({";A 4D list", "Boss,2:345/6", ",1,Four_Point,Town,Op,-Unpublished-,9600,"});

// The comment header and the copied lines of kFourList found as FOUR.010.
const std::string kFourIncluded =
    crlf({";" + std::string(78, '#'), ";FOUR.010, included by KORVANE/2 v1.82\xE1" "3", ";", "Boss,2:345/6",
          ",1,Four_Point,Town,Op,-Unpublished-,9600,"});

TEST(PrivateNodelistRun, SampleListWithAndWithoutFlags) {
  struct Case {
    std::string flags;
    std::string policy;
    std::string output;
  };
  const Case cases[] = {
      {"Y", "including flags", kSampleOutput},
      {"N", "no flags",
       crlf({"Boss,2:123/45", ",1,Jane_Point,Sample_Town,Joe_Point,-unpublished-,9600,",
             ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,", "Boss,2:123/46",
             ",1,Bob_Point,Town_Three,Bob_P,-unpublished-,2400,"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + c.flags);
    NodeRun r(sampleSettings(c.flags));
    writeFile(r.tp.host("POINTS24.066"), kSampleList);
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.read("FDPOINT.PVT"), c.output);
    EXPECT_EQ(r.read("KORVANE.LOG"),
              kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, " + c.policy,
                              "+ 14:05:09  converting POINTS24.066",
                              "? 14:05:09  Error at Some_Name , canceled !"}) +
                  kClosing);
    EXPECT_EQ(r.tp.console.beepCount(), 0);
  }
}

TEST(PrivateNodelistRun, ABossFoundInTheReferenceNodelist) {
  Settings settings = sampleSettings("Y");
  settings.nodelistLookup = "Y";
  NodeRun r(settings);
  writeFile(r.tp.host("NODELIST.059"), crlf({
                                             ";S Nodelist for Friday, February 28, 1997",
                                             "Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM",
                                             "Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM",
                                             ",5,Other_Box,Town,Other_Op,49-246-5,9600,",
                                             "Hub,100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA",
                                         }));
  writeFile(r.tp.host("NODELIST.012"), "");  // older: never read
  writeFile(r.tp.host("POINTS24.066"), crlf({"Host,20002,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA",
                                             ",1,Sue_Point,Town_Two,Sue_P,49-89-1,9600,",
                                             ",2,Own_Line,Town_Two,Sam_P,49-89-2,2400,v42b"}));
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(r.read("FDPOINT.PVT"), crlf({"Boss,2:246/100", ",1,Sue_Point,Town_Two,Sue_P,-unpublished-,9600,XA",
                                        ",2,Own_Line,Town_Two,Sam_P,49-89-2,2400,V42B"}));
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                            "+ 14:05:09  converting POINTS24.066",
                            "? 14:05:09  Error at Sue's_Box, comparing to actual nodelist, please wait !",
                            "? 14:05:09  Error at 246/100 , compared to actual nodelist",
                            "            changed to Boss,2:246/100"}) +
                kClosing);
}

// Errors 200 and 249 are logged and the run goes on; 201 leaves the beep.
TEST(PrivateNodelistRun, FaultyLinesAreLoggedAndTheRunGoesOn) {
  NodeRun r(sampleSettings("N"));
  writeFile(r.tp.host("POINTS24.066"), crlf({"Host,20001,2:123/45,Town,Jane,49-30-1,9600,CM",
                                             ",1,Short_Line,Town,Joe,49-30-5",
                                             ",2,No_Flags,Town,Ann,49-30-7,14400"}));
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(r.read("FDPOINT.PVT"), crlf({"Boss,2:123/45", ",2,No_Flags,Town,Ann,49-30-7,14400,"}));
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, no flags",
                            "+ 14:05:09  converting POINTS24.066",
                            "? 14:05:09  wrong hostentry, fixed (2:123/45)",
                            "? 14:05:09  wrong pointentry (missing phone# or komma), stripped (2:Short_Line)",
                            "? 14:05:09  wrong pointentry (missing komma), stripped "}) +
                kClosing);
  EXPECT_EQ(r.tp.console.beepCount(), 1);
}

// A point line with too few fields ends the run: what was written stays, the
// rest of the list and the later rows are not converted. The file was last
// written when a moved segment took the buffered text past 10000 characters;
// what was buffered after that is lost.
TEST(PrivateNodelistRun, AMissingFieldEndsTheRun) {
  Settings settings = sampleSettings("N");
  settings.pointlistTable[1] = {"SECOND", "NODELIST", "2", "3"};
  NodeRun r(settings);
  const std::string sampleOutput = crlf({"Boss,2:123/45", ",1,Jane_Point,Sample_Town,Joe_Point,-unpublished-,9600,",
                                         ",2,Home_Box,Other_Town,Ann_Point,49-30-7654321,14400,", "Boss,2:123/46",
                                         ",1,Bob_Point,Town_Three,Bob_P,-unpublished-,2400,"});
  std::string list = kSampleList;
  std::string buffered = sampleOutput;
  std::string written;
  for (int host = 1; host <= 700; ++host) {
    const std::string node = "9/" + std::to_string(host);
    list += crlf({"Host,1," + node + ",T,S,1,300,", ",1,Point,T,S,2,300,"});
    // Each segment (more than 30 characters) is moved on at the next Host line.
    if (host > 1) {
      buffered += crlf({"Boss,2:9/" + std::to_string(host - 1), ",1,Point,T,S,2,300,"});
      if (buffered.size() > 10000) {
        written += buffered;
        buffered.clear();
      }
    }
  }
  list += crlf({",1,Broken,Town"});
  writeFile(r.tp.host("POINTS24.066"), list);
  writeFile(r.tp.host("SECOND.001"), kSampleList);
  ASSERT_EQ(r.run(), 0);
  ASSERT_GT(written.size(), 10000u);
  EXPECT_TRUE(r.read("FDPOINT.PVT") == written) << "a file of " << r.read("FDPOINT.PVT").size() << " bytes";
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, no flags",
                            "+ 14:05:09  converting POINTS24.066", "? 14:05:09  Error at Some_Name , canceled !",
                            "? 14:05:09  illegal function call"}) +
                kClosing);
  EXPECT_EQ(r.tp.console.beepCount(), 1);
}

TEST(PrivateNodelistRun, AMissingReferenceNodelistEndsTheRunWithoutAnErrorLine) {
  Settings settings = sampleSettings("Y");
  settings.nodelistLookup = "Y";
  NodeRun r(settings);
  writeFile(r.tp.host("POINTS24.066"), kSampleList);
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(r.read("KORVANE.LOG"),
            kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                            "+ 14:05:09  converting POINTS24.066",
                            "? 14:05:09  Error at Some_Name, comparing to actual nodelist, please wait !"}) +
                kClosing);
  EXPECT_EQ(r.read("FDPOINT.PVT"), "");
  EXPECT_EQ(r.tp.console.beepCount(), 2);  // the lookup's and the run's end
}

// The wait limit ends the run from inside the freeze: the run unwinds to its
// shutdown, which releases the mailer and leaves the private nodelist alone.
TEST(PrivateNodelistRun, AMailerTaskThatNeverFreezesEndsTheRunAtTheWaitLimit) {
  NodeRun r(sampleSettings("Y"));
  writeFile(r.tp.host("imalive.1"), "");
  writeFile(r.tp.host("POINTS24.066"), kSampleList);
  writeFile(r.tp.host("FDPOINT.PVT"), "old");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.read("FDPOINT.PVT"), "old");
  for (const char* name : {"imsleep.now", "fdfreeze.all", "fmfreeze.all"}) {
    EXPECT_FALSE(std::filesystem::exists(r.tp.host(name))) << name;
  }
  EXPECT_EQ(r.read("KORVANE.LOG"), "");
  EXPECT_EQ(r.tp.console.rowText(24).substr(59, 20), "ready, have fun ....");
}

// A 3D list, a missing one and a 4D list: in one file in table order, or with
// /EACH one file per row, the missing row's and the first empty row's files
// deleted and the configured file left alone.
TEST(PrivateNodelistRun, ThreeRowsInOneFileAndOneFilePerRow) {
  Settings settings = sampleSettings("Y");
  settings.pointlistTable[1] = {"GONE", "NODELIST", "2", "3"};
  settings.pointlistTable[2] = {"FOUR", "NODELIST", "2", "4"};
  const auto logOf = [](const std::string& output) {
    return kHeader + crlf({"# 14:05:09  using sitename, including differing phone#, including flags",
                           "+ 14:05:09  converting POINTS24.066", "? 14:05:09  Error at Some_Name , canceled !",
                           "? 14:05:09  Error: GONE not available !",
                           "+ 14:05:09  including FOUR.010 to " + output}) +
           kClosing;
  };
  for (const bool each : {false, true}) {
    SCOPED_TRACE(each ? "/EACH" : "one file");
    NodeRun r(settings);
    writeFile(r.tp.host("POINTS24.066"), kSampleList);
    writeFile(r.tp.host("FOUR.010"), kFourList);
    for (const char* old : {"FDPOINT.2", "FDPOINT.4"}) writeFile(r.tp.host(old), "old");
    ASSERT_EQ(runProgram(each ? "/C /EACH" : "/C", r.tp.platform), 0);
    if (each) {
      EXPECT_EQ(r.read("FDPOINT.1"), kSampleOutput);
      EXPECT_FALSE(std::filesystem::exists(r.tp.host("FDPOINT.2")));
      EXPECT_EQ(r.read("FDPOINT.3"), kFourIncluded);
      EXPECT_FALSE(std::filesystem::exists(r.tp.host("FDPOINT.4")));
      EXPECT_FALSE(std::filesystem::exists(r.tp.host("FDPOINT.PVT")));
      EXPECT_EQ(r.read("KORVANE.LOG"), logOf("FDPOINT.3"));
    } else {
      EXPECT_EQ(r.read("FDPOINT.PVT"), kSampleOutput + kFourIncluded);
      EXPECT_EQ(r.read("FDPOINT.2"), "old");
      EXPECT_EQ(r.read("KORVANE.LOG"), logOf("FDPOINT.PVT"));
    }
    EXPECT_EQ(r.tp.console.beepCount(), 0);
  }
}

// A 4D list that another program holds: once a list has been converted its
// open fails to the conversion's handler (logged without an errortag); as the
// run's first list, under the freeze retry of the run's start, it is tried
// once more and then logged by the general handler.
TEST(PrivateNodelistRun, AHeld4DListIsReportedByTheHandlerInForce) {
  struct Case {
    bool after3D;
    std::string log;
  };
  const Case cases[] = {
      {true, crlf({"+ 14:05:09  converting POINTS24.066", "? 14:05:09  Error at Some_Name , canceled !",
                   "+ 14:05:09  including FOUR.010 to FDPOINT.PVT", "? 14:05:09  record locked (FOUR.010)"})},
      {false, crlf({"+ 14:05:09  including FOUR.010 to FDPOINT.PVT",
                    "? 14:05:09  record locked (FOUR.010) errortag  9"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after3D ? "after a 3D list" : "first list");
    Settings settings = sampleSettings("Y");
    settings.pointlistTable[c.after3D ? 1 : 0] = {"FOUR", "NODELIST", "2", "4"};
    NodeRun r(settings);
    writeFile(r.tp.host("POINTS24.066"), kSampleList);
    writeFile(r.tp.host("FOUR.010"), kFourList);
    auto holder = r.tp.files.open("FOUR.010", OpenMode::Binary, Share::DenyReadWrite, Access::ReadWrite);
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.read("KORVANE.LOG"),
              kHeader + "# 14:05:09  using sitename, including differing phone#, including flags\r\n" + c.log +
                  kClosing);
    EXPECT_EQ(r.tp.console.beepCount(), 1);
    if (c.after3D) {
      EXPECT_EQ(r.read("FDPOINT.PVT"), kSampleOutput);
    }
  }
}

}  // namespace
}  // namespace korvane
