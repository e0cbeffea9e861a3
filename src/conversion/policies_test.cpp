#include "conversion/policies.h"

#include <gtest/gtest.h>

#include "conversion/line_fields.h"

namespace korvane {
namespace {

// A point line cut at its commas as the reader cuts it.
PointLine cutAtCommas(std::string_view line) {
  PointLine point{line, {}};
  if (findCommas(line, point.comma, 7) == 6) point.comma[6] = line.size();
  return point;
}

std::string converted(int policyCode, std::string_view line, bool phoneEqual = false,
                      std::string_view bossTail = "9600,CM,XA") {
  TextBuffer segment;
  segment += "Boss,2:1/2\r\n";
  appendPointLine(segment, publicationPolicy(policyCode), cutAtCommas(line), phoneEqual, bossTail);
  return std::string(segment.view().substr(12));
}

// Name part, phone part and flags part each choose one piece of the line,
// whatever the other two are; every one of the 24 codes is built from them.
struct NamePart {
  int code;
  std::string field;
};
struct PhonePart {
  int code;
  std::string whenEqual;  // empty: the point is left out
  std::string whenDiffering;
};
struct FlagsPart {
  int code;
  std::string whenEqual;  // the boss's flags
  std::string whenDiffering;
};

TEST(PublicationPolicy, EveryCodeWithEqualAndDifferingPhones) {
  const NamePart names[] = {{0, "Joe"}, {1, "Town"}, {2, "Sys"}};
  const PhonePart phones[] = {{0, "-unpublished-", "49-1"},
                              {10, "49-1", "49-1"},
                              {20, "", "49-1"},
                              {30, "-unpublished-", "-unpublished-"}};
  const FlagsPart flagParts[] = {{0, "", ""}, {100, "CM,XA", "V32B,XA"}};
  for (const NamePart& name : names) {
    for (const PhonePart& phone : phones) {
      for (const FlagsPart& flags : flagParts) {
        const int code = name.code + phone.code + flags.code;
        for (const bool equal : {true, false}) {
          const std::string& shownPhone = equal ? phone.whenEqual : phone.whenDiffering;
          if (shownPhone.empty()) {
            EXPECT_EQ(publicationPolicy(code).phone, PhoneChoice::LeaveOutWhenEqual) << "code " << code;
            continue;
          }
          EXPECT_EQ(converted(code, "Pvt,7,Sys,Town,Joe,49-1,9600,v32b,xA", equal),
                    ",7," + name.field + ",Town,Joe," + shownPhone + ",9600," +
                        (equal ? flags.whenEqual : flags.whenDiffering) + "\r\n")
              << "code " << code << (equal ? " equal" : " differing");
        }
      }
    }
  }
}

// Without flags after the speed (with or without the comma that would end it)
// the line ends with that comma; so does a boss's tail that is the speed alone
// taken whole, as the boss's flags are the tail after its first comma.
TEST(PublicationPolicy, FlagsMissingOrTakenFromTheBoss) {
  EXPECT_EQ(converted(102, "Pvt,7,Sys,Town,Joe,49-1,9600,"), ",7,Sys,Town,Joe,49-1,9600,\r\n");
  EXPECT_EQ(converted(102, "Pvt,7,Sys,Town,Joe,49-1,9600"), ",7,Sys,Town,Joe,49-1,9600,\r\n");
  EXPECT_EQ(converted(102, "Pvt,7,Sys,Town,Joe,49-1,9600", true, "300"), ",7,Sys,Town,Joe,-unpublished-,9600,300\r\n");
  EXPECT_EQ(converted(102, "Pvt,7,Sys,Town,Joe,49-1,9600,xa", true, "300,"), ",7,Sys,Town,Joe,-unpublished-,9600,\r\n");
  EXPECT_EQ(converted(2, "Pvt,7,Sys,Town,Joe,49-1,9600,xa", true, "300,cm"), ",7,Sys,Town,Joe,-unpublished-,9600,\r\n");
  EXPECT_EQ(converted(102, "Pvt,7,s,t,j,49-1,fast,xa", true, "300,cm"), ",7,s,t,j,-unpublished-,fast,CM\r\n");
  EXPECT_EQ(converted(102, "Pvt,7,s,t,j,49-1,fast,xa", true, "300,v32b,xa,cm"),
            ",7,s,t,j,-unpublished-,fast,V32B,XA,CM\r\n");
}

// Only a to z of the flags change, wherever they stand among the other 230
// byte values; the letters just before the flags (here the speed) stay.
TEST(PublicationPolicy, FlagsAreUpperCasedByteByByte) {
  for (std::size_t shift = 0; shift < 9; ++shift) {
    std::string flags(shift, 'q');
    for (int byte = 0; byte < 256; ++byte) flags += static_cast<char>(byte);
    std::string expected = ",7,s,t,j,49-1,fast,";
    for (const char c : flags) expected += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    EXPECT_EQ(converted(102, "Pvt,7,s,t,j,49-1,fast," + flags), expected + "\r\n") << "shift " << shift;
    const std::string shortFlags = flags.substr(0, shift);
    EXPECT_EQ(converted(102, "Pvt,7,s,t,j,49-1,fast," + shortFlags),
              ",7,s,t,j,49-1,fast," + std::string(shift, 'Q') + "\r\n")
        << "shift " << shift;
  }
}

TEST(PublicationPolicy, CodeComparesTheLettersExactly) {
  struct Case {
    const char* source;
    const char* phone;
    const char* flags;
    int code;
  };
  const Case cases[] = {
      {"P", "Y", "N", 0},   {"T", "Y", "N", 1},   {"S", "Y", "N", 2},  {"S", "A", "N", 12},
      {"T", "S", "Y", 121}, {"S", "N", "Y", 132}, {"t", "a", "y", 0},  {" ", " ", " ", 0},
      {"", "", "", 0},      {"P", "N", "Y", 130}, {"s", "S", "N", 20}, {"T", "n", "Y", 101},
  };
  for (const Case& c : cases) {
    Settings s;
    s.systemNameSource = c.source;
    s.phonePolicy = c.phone;
    s.includeFlags = c.flags;
    EXPECT_EQ(policyCode(s), c.code) << c.source << c.phone << c.flags;
  }
}

TEST(PolicyText, AllTwentyFourCodes) {
  const char* names[] = {"pointname", "name of town", "sitename"};
  const char* flags[] = {"no flags", "including flags"};
  for (int hundreds = 0; hundreds <= 1; ++hundreds) {
    for (int tens = 0; tens <= 3; ++tens) {
      for (int units = 0; units <= 2; ++units) {
        std::string phone;
        switch (tens) {
          case 0: phone = "including differing phone#, "; break;
          case 1:
            phone = units == 2 ? "all differing phone#, " : "including all phone#, ";
            break;
          case 2:
            phone = "including differing phone#,\r\n            stripping other points, ";
            break;
          case 3: phone = "including no phone#, "; break;
        }
        const int code = 100 * hundreds + 10 * tens + units;
        EXPECT_EQ(policyText(code),
                  std::string("  using ") + names[units] + ", " + phone + flags[hundreds])
            << code;
      }
    }
  }
  EXPECT_EQ(policyText(22),
            "  using sitename, including differing phone#,\r\n"
            "            stripping other points, no flags");
}

}  // namespace
}  // namespace korvane
