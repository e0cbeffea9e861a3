#include "conversion/line_cutter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/run_error.h"

namespace korvane {
namespace {

std::vector<std::string> cutAll(LineCutter& cutter) {
  std::vector<std::string> lines;
  while (cutter.pending() > 0) lines.emplace_back(cutter.cut());
  return lines;
}

TEST(LineCutter, CutsCrLfLinesAndEmptyLines) {
  LineCutter cutter;
  cutter.append("Host,1\r\n\r\n,1,a\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"Host,1", "", ",1,a"}));
}

TEST(LineCutter, ACrEndingOneBlockTakesTheLineFeedStartingTheNext) {
  LineCutter cutter;
  cutter.append(",1,a\r");
  EXPECT_EQ(cutter.cut(), ",1,a");
  cutter.append("\nHost,2\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"Host,2"}));
}

TEST(LineCutter, ALoneCrEndsItsLineWithoutEatingTheNext) {
  LineCutter cutter;
  cutter.append("a\rHost\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"a", "Host"}));
}

TEST(LineCutter, ABareLineFeedEndsALineAsCrLfDoes) {
  LineCutter cutter;
  cutter.append("Host,1\n\n,1,a\r\n,2,b\n\r,3,c\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"Host,1", "", ",1,a", ",2,b", "", ",3,c"}));
}

TEST(LineCutter, TheRestCountsAsIfEveryBareLineFeedWereCrLf) {
  LineCutter cutter;
  cutter.append("one\r\n\nab\r\ncd\n");
  EXPECT_EQ(cutter.pending(), 13u);
  EXPECT_EQ(cutter.pendingAsCrLf(), 15u);
  EXPECT_EQ(cutter.cut(), "one");
  EXPECT_EQ(cutter.pendingAsCrLf(), 10u);  // the LF at the front is a bare one
}

TEST(LineCutter, ALineWithoutItsCrIsError5) {
  LineCutter cutter;
  cutter.append("a\r\nno end");
  EXPECT_EQ(cutter.cut(), "a");
  try {
    cutter.cut();
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number, 5);
  }
}

TEST(LineCutter, KeepsTheUncutRestAcrossBlocks) {
  LineCutter cutter;
  cutter.append("one\r\ntw");
  EXPECT_EQ(cutter.cut(), "one");
  cutter.append("o\r\n");
  EXPECT_EQ(cutAll(cutter), (std::vector<std::string>{"two"}));
}

}  // namespace
}  // namespace korvane
