/*
 * Tests that the told-faults memory reads back from formatToldFaults through parseToldFaults, that
 * damaged text parses to nothing while empty text does not, and that faultsHash changes when any
 * fault's line or text, the number of faults, or any of the three version fields changes.
 */
#include "errors/list_fault_memory.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ListFaultMemory, ItsFileReadsBackAndADamagedOneIsNone) {
  const std::vector<ToldFaults> told = {{"POINTS24.066", 0x0123456789abcdefULL, 3, {2026, 12, 10}},
                                        {"SUB\\NET5020.360", 1, 21, {2027, 1, 4}}};
  const std::string text = formatToldFaults(told);
  // The hash is written as sixteen hex digits with leading zeros kept, the day as eight digits,
  // and every line ends in CR LF, the last one too.
  EXPECT_EQ(text, "20261210 3 0123456789abcdef POINTS24.066\r\n20270104 21 0000000000000001 SUB\\NET5020.360\r\n");
  const auto parsed = parseToldFaults(text);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[1].list, "SUB\\NET5020.360");
  EXPECT_EQ((*parsed)[1].count, 21);
  EXPECT_EQ((*parsed)[0].hash, 0x0123456789abcdefULL);
  EXPECT_EQ((*parsed)[0].since.day, 10);
  // Empty text is an empty memory, not a damaged one.
  EXPECT_TRUE(parseToldFaults(""));
  // The damaged cases in order: no final CR LF, a seven-digit day, a count that is not a number, a
  // non-hex digit in the hash, no name, and an empty name.
  for (const char* damaged : {"20261210 3 0123456789abcdef POINTS24.066",  // no line end
                              "2026121 3 01 POINTS24.066\r\n", "20261210 x 01 P\r\n", "20261210 3 0G P\r\n",
                              "20261210 3 01\r\n", "20261210 3 01 \r\n"}) {
    EXPECT_FALSE(parseToldFaults(damaged)) << damaged;
  }
}

// The faults are the same only with the same lines, texts and version of
// the list.
TEST(ListFaultMemory, TheHashTakesLinesTextsAndTheVersion) {
  const FileVersion version{100, 1700000000, 5};
  const std::vector<ListFault> faults = {{3, "wrong hostentry, fixed (2:345/6)"}, {7, "Error at X , canceled !"}};
  const std::uint64_t hash = faultsHash(version, faults);
  EXPECT_EQ(faultsHash(version, faults), hash);
  std::vector<ListFault> otherLine = faults;
  otherLine[1].line = 8;
  std::vector<ListFault> otherText = faults;
  otherText[0].text = "wrong hostentry, fixed (2:345/7)";
  const std::vector<ListFault> fewer = {faults[0]};
  // The last two vary only the first and the third field of the version.
  for (const std::uint64_t other : {faultsHash(version, otherLine), faultsHash(version, otherText),
                                    faultsHash(version, fewer), faultsHash({101, 1700000000, 5}, faults),
                                    faultsHash({100, 1700000000, 6}, faults)}) {
    EXPECT_NE(other, hash);
  }
}

}  // namespace
}  // namespace korvane
