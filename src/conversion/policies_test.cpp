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
          const std::string expected =
              shownPhone.empty() ? ""
                                 : ",7," + name.field + ",Town,Joe," + shownPhone + ",9600," + flags.flags;
          std::string converted = "left over";
          buildPointLine(policyTableFor(code), kPoint, equal, converted);
          EXPECT_EQ(converted, expected) << "code " << code << (equal ? " equal" : " differing");
        }
      }
    }
  }
}

TEST(PolicyTable, EmptyFlagsEndWithTheCommaAfterTheSpeed) {
  PointFields point = kPoint;
  point.pointFlags = "";
  std::string converted;
  buildPointLine(policyTableFor(102), point, false, converted);
  EXPECT_EQ(converted, ",7,Sys,Town,Joe,49-1,9600,");
}

}  // namespace
}  // namespace korvane
