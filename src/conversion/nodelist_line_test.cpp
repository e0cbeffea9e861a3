#include "conversion/nodelist_line.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(NodelistLine, PhoneFieldIsTheSixthField) {
  EXPECT_EQ(phoneField(",7,Seven,Town,Op_7,49-246-7,9600,CM"), "49-246-7");
  EXPECT_EQ(phoneField("Hub,100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA"), "49-89-1");
  EXPECT_EQ(phoneField(",7,Seven,Town,Op_7,49-246-7"), "49-246-7");  // the last field
  EXPECT_EQ(phoneField(",7,Seven,Town,Op_7,"), "");
  EXPECT_EQ(phoneField(",7,Seven,Town,49-246-7"), "");                // the fifth field is no phone
  EXPECT_EQ(phoneField(""), "");
}

TEST(NodelistLine, LookupFieldsKeepThePhoneAndTheNodeWindow) {
  EXPECT_EQ(lookupFields(",7,Seven,Town,Op_7,49-246-7,9600,CM,XA"), ",7,Seven,Town,Op_7,49-246-7,");
  EXPECT_EQ(lookupFields(",7,Seven,Town,Op_7,49-246-7"), ",7,Seven,Town,Op_7,49-246-7");
  EXPECT_EQ(lookupFields("no commas"), "no commas");
}

TEST(NodelistLine, OnlyAPhoneWithADigitOneToNineIsLookedUp) {
  for (const char* phone : {"-Unpublished-", "", "00-00-000000", "000", "-"}) {
    EXPECT_FALSE(lookupablePhone(phone)) << phone;
  }
  for (const char* phone : {"49-89-1", "0-0-9", "1", "-Unpublished-1"}) {
    EXPECT_TRUE(lookupablePhone(phone)) << phone;
  }
}

TEST(NodelistLine, TheZoneSectionPassesOverOtherZones) {
  ZoneSection section("2");
  struct Step {
    const char* line;
    bool inside;
  };
  const Step steps[] = {
      {",1,Before_Any_Zone,T,O,1-1,300,", true},
      {"Zone,1,America,T,O,1-1,300,", false},
      {",2,Node,T,O,1-2,300,", false},
      {"Zone,22,Not_Two,T,O,1-1,300,", false},
      {"Zone,2,Europe,T,O,1-1,300,", true},
      {",3,Node,T,O,1-3,300,", true},
      {"Zone2,x,T,O,1-3,300,", true},  // no Zone line: keyword and comma
      {"Zone,3,Zone,2,T,O,1-1,300,", false},
      {",4,Node,T,O,1-4,300,", false},
      {"Zone,2,Again,T,O,1-1,300,", true},
  };
  for (const Step& step : steps) EXPECT_EQ(section.contains(step.line), step.inside) << step.line;
}

// The table of the lookup's addresses lives with the whole lookup; here the
// cases a nodelist segment without Zone lines brings.
TEST(NodelistLine, ScanOfASegmentWithoutZoneLines) {
  std::string segment;
  for (const char* line : {",1,No_Net_Yet,T,O,49-1-1,300,", "Host,246,Net,T,O,49-246-0,300,CM",
                           ",1,No_Net_Yet_Twin,T,O,49-1-1,300,", "Pvt,12,Node,T,O,49-246-12,300,",
                           ",13,Short,T,O,49-246-13"}) {
    segment += std::string(lookupFields(line)) + "\n";
  }
  struct Case {
    const char* phone;
    const char* address;  // empty: nothing found
  };
  const Case cases[] = {
      {"49-1-1", "246/1"},  // the first line has no net and so no address: passed over
      {"49-246-0", "246/0"},
      {"49-246-12", "246/12"},
      {"49-246-13", "246/13"},  // the phone as the last field
      {"49-246", ""},
      {"-Unpublished-", ""},
  };
  for (const Case& c : cases) {
    const auto found = scanForPhone(segment, "2", c.phone);
    EXPECT_EQ(found ? found->net + "/" + found->node : "", c.address) << c.phone;
  }
}

}  // namespace
}  // namespace korvane
