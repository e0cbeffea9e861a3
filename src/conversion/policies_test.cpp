#include "conversion/policies.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

const PointFields kPoint{"7", "Sys", "Town", "Joe", "49-1", "9600", "v32b,xA"};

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
  std::string flags;
};

TEST(PolicyTable, EveryCodeWithEqualAndDifferingPhones) {
  const NamePart names[] = {{0, "Joe"}, {1, "Town"}, {2, "Sys"}};
  const PhonePart phones[] = {{0, "-unpublished-", "49-1"},
                              {10, "49-1", "49-1"},
                              {20, "", "49-1"},
                              {30, "-unpublished-", "-unpublished-"}};
  const FlagsPart flagParts[] = {{0, ""}, {100, "V32B,XA"}};
  for (const NamePart& name : names) {
    for (const PhonePart& phone : phones) {
      for (const FlagsPart& flags : flagParts) {
        const int code = name.code + phone.code + flags.code;
        for (const bool equal : {true, false}) {
          const std::string& shownPhone = equal ? phone.whenEqual : phone.whenDiffering;
          const PolicyTable table = policyTableFor(code);
          if (shownPhone.empty()) {
            EXPECT_EQ(table.phone, PhoneChoice::LeaveOutWhenEqual) << "code " << code;
            continue;
          }
          std::string segment = "Boss,2:1/2\r\n";
          appendPointLine(segment, table, kPoint, equal);
          EXPECT_EQ(segment, "Boss,2:1/2\r\n,7," + name.field + ",Town,Joe," + shownPhone + ",9600," +
                                 flags.flags + "\r\n")
              << "code " << code << (equal ? " equal" : " differing");
        }
      }
    }
  }
}

TEST(PolicyTable, EmptyFlagsEndWithTheCommaAfterTheSpeed) {
  PointFields point = kPoint;
  point.pointFlags = "";
  std::string segment;
  appendPointLine(segment, policyTableFor(102), point, false);
  EXPECT_EQ(segment, ",7,Sys,Town,Joe,49-1,9600,\r\n");
}

// Only a to z change, wherever they stand among the other 230 byte values.
TEST(PolicyTable, FlagsAreUpperCasedByteByByte) {
  for (std::size_t shift = 0; shift < 9; ++shift) {
    std::string flags(shift, 'q');
    for (int byte = 0; byte < 256; ++byte) flags += static_cast<char>(byte);
    std::string expected = ",7,Sys,Town,Joe,49-1,9600,";
    for (const char c : flags) expected += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    PointFields point = kPoint;
    point.pointFlags = flags;
    std::string segment;
    appendPointLine(segment, policyTableFor(102), point, false);
    EXPECT_EQ(segment, expected + "\r\n") << "shift " << shift;
  }
}

}  // namespace
}  // namespace korvane
