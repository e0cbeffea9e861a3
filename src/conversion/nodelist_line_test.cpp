#include "conversion/nodelist_line.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(NodelistLine, ThePhoneIsTheSixthFieldAndTheSystemNameTheThird) {
  struct Case {
    const char* line;
    const char* systemName;
    const char* phone;
  };
  const Case cases[] = {
      {",7,Seven,Town,Op_7,49-246-7,9600,CM", "Seven", "49-246-7"},
      {"Hub,100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA", "Sue's_Box", "49-89-1"},
      {",7,Seven,Town,Op_7,49-246-7", "Seven", "49-246-7"},  // the phone as the last field
      {",7,Seven,Town,Op_7,", "Seven", ""},
      {",7,Seven,Town,49-246-7", "Seven", ""},  // the fifth field is no phone
      {",7,Seven", "Seven", ""},                // the name as the last field
      {",7,,Town", "", ""},
      {",7", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookupFields(c.line).systemName, c.systemName) << c.line;
    EXPECT_EQ(lookupFields(c.line).phone, c.phone) << c.line;
  }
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

// The net as the head line gives it, upper-cased; the node from the window
// after the first character, or 0 on the head line itself.
TEST(NodelistLine, TheAddressOfAHit) {
  struct Case {
    const char* line;
    const char* net;   // after the line
    const char* node;  // nullptr: none can be read
  };
  const Case cases[] = {
      {",7,Seven,Town,Op_7,49-246-7,9600,CM", "", "7"},
      {"Host,24a,Net,T,O,49-1,300,", "24A", "0"},
      {"Region,24,Reg,T,O,49-1,300,", "24", "0"},
      {"Zone,2,Europe,T,O,49-1,300,", "2", "0"},
      {"Zone,123456,Z,T,O,49-1,300,", "12345", "0"},  // a net field is at most five characters
      {"Pvt,12,Node,T,O,49-1,300,", "12345", "12"},
      {"Hold,0000000005,N,T,O,49-1,300,", "12345", nullptr},  // the number ends past the window
      {"Down,x,Name,T,O,49-5-5,300,", "12345", nullptr},
      {",123456789,N,T,O,49-1,300,", "12345", "123456789"},
  };
  NetTracker nets;
  for (const Case& c : cases) {
    const bool headsNet = nets.follow(c.line);
    EXPECT_EQ(nets.net(), c.net) << c.line;
    const auto node = hitNode(c.line, headsNet);
    EXPECT_EQ(node.has_value(), c.node != nullptr) << c.line;
    if (node && c.node) {
      EXPECT_EQ(*node, c.node) << c.line;
    }
  }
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
      {"Zone,2", false},  // no comma after the number: no zone's Zone line
      {",5,Node,T,O,1-5,300,", false},
      {"Zone,2,", true},
  };
  for (const Step& step : steps) EXPECT_EQ(section.contains(step.line), step.inside) << step.line;
}

}  // namespace
}  // namespace korvane
