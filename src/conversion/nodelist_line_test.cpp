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

TEST(NodelistLine, SystemNameFieldIsTheThirdField) {
  EXPECT_EQ(systemNameField("Hub,100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA"), "Sue's_Box");
  EXPECT_EQ(systemNameField(",7,Seven"), "Seven");  // the last field
  EXPECT_EQ(systemNameField(",7,,Town"), "");
  EXPECT_EQ(systemNameField(",7"), "");
}

// Names compare without regard to ASCII case, by their letters, digits and
// bytes above 127 alone.
TEST(NodelistLine, ComparableNames) {
  struct Case {
    const char* name;
    const char* comparable;
  };
  const Case cases[] = {
      {"Ann_s_Box", "ANNSBOX"},
      {"ANN'S-BOX", "ANNSBOX"},
      {"Ann's_Box.", "ANNSBOX"},
      {"Box_2:246/7", "BOX22467"},
      {"az AZ 09", "AZAZ09"},
      {"@[`{/:", ""},               // the neighbours of the letters and digits
      {"\x84rger_\xE1", "\x84RGER\xE1"},  // bytes above 127 kept as they are
      {"\x7F", ""},
      {"'_.-", ""},                 // a name that matches nothing
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(comparableName(c.name), c.comparable) << c.name;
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

}  // namespace
}  // namespace korvane
