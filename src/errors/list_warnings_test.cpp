#include "errors/list_warnings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log_file.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

// Each fault is one log line with what it concerns, and the run goes on: 200
// and 249 leave no error number behind (no beep at the end), 201 leaves its
// own, whatever was noted before.
TEST(ListWarnings, EachIsALogLineAndTheRunGoesOn) {
  struct Case {
    void (*log)(Program&);  // of the system name Kitchen_Box, the field 2:345/6
    std::string logged;
    int errorNumberAfter;
  };
  const std::vector<Case> cases = {
      {[](Program& p) { logPointWithoutPhoneComma(p, "Kitchen_Box"); },
       "? 14:05:09  wrong pointentry (missing phone# or komma), stripped (2:Kitchen_Box)", 0},
      {logPointWithoutSpeedComma, "? 14:05:09  wrong pointentry (missing komma), stripped ", 201},
      {[](Program& p) { logZonePrefixRemoved(p, "2:345/6"); }, "? 14:05:09  wrong hostentry, fixed (2:345/6)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    testing::TestPlatform tp;
    Program p{tp.platform};
    openLog(p, "KORVANE.LOG");
    p.settings.pointlistTable[0] = {"POINTS24", "NODELIST", "2", "3"};
    p.conversion.row = 1;
    p.errors.errorNumber = 53;
    c.log(p);
    EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")), c.logged + "\r\n");
    EXPECT_EQ(p.errors.errorNumber, c.errorNumberAfter);
    EXPECT_EQ(p.run.end.exitCode, 0);
  }
}

}  // namespace
}  // namespace korvane
