#include "netmail/message_numbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "support/test_platform.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::writeFile;

// Numbers taken by messages (N.MSG) and by reports still being written
// (N.$$$); never 1, the tossers' high-water mark.
TEST(MessageNumbers, OneAboveTheHighestOfTheFirstHundredWithRoom) {
  struct Case {
    const char* what;
    std::vector<int> existing;
    std::optional<int> number;
    std::vector<int> temporary = {};
  };
  std::vector<int> allHundreds;
  for (int n = 100; n <= 10000; n += 100) allHundreds.push_back(n);
  const auto with = [](std::vector<int> numbers, std::initializer_list<int> more) {
    numbers.insert(numbers.end(), more);
    return numbers;
  };
  const Case cases[] = {
      {"empty", {}, 2},
      {"1 only", {1}, 2},
      {"2 only", {2}, 3},
      {"1 to 5", {1, 2, 3, 4, 5}, 6},
      {"1 to 3 and 100", {1, 2, 3, 100}, 101},
      {"a gap below the highest", {1, 3}, 4},
      {"99", {99}, 100},
      {"100 only", {100}, 101},
      {"199 and 100", {100, 199}, 200},
      {"101 to 199 and 100", with({100}, {101, 150, 199}), 200},
      {"every hundred", allHundreds, 10001},
      {"every hundred and 10099", with(allHundreds, {10099}), 10100},
      {"every hundred and 10100", with(allHundreds, {10100}), std::nullopt},
      {"a report being written above 1 and 2", {1, 2}, 4, {3}},
      {"a report being written as 1", {}, 2, {1}},
      {"a report being written as 100", {}, 101, {100}},
      {"every hundred, 10100 being written", allHundreds, std::nullopt, {10100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestPlatform tp;
    for (const int n : c.existing) writeFile(tp.posixPath("NET/" + std::to_string(n) + ".MSG"), "");
    for (const int n : c.temporary) writeFile(tp.posixPath("NET/" + std::to_string(n) + ".$$$"), "");
    fs::create_directories(tp.posixPath("NET"));
    EXPECT_EQ(MessageNumbers(tp.files.listEntries("C:\\NET")).freeNumber(), c.number);
  }
}

// Read from the directory's entries as listed: what is named like a message
// takes its number whatever it is; a report being written holds its number
// for a day, no longer; other names take nothing.
TEST(MessageNumbers, WhatTakesANumber) {
  constexpr std::int64_t kDay = kTemporaryHoldsSeconds;
  struct Case {
    const char* what;
    std::vector<ListedEntry> entries;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"letter case ignored", {{"2.MSG", 0}, {"3.Msg", 0}}, 4},
      {"a report being written for a day less a second", {{"2.$$$", kDay - 1}}, 3},
      {"a report left a day ago", {{"2.$$$", kDay}}, 2},
      {"a message and a report left", {{"2.msg", kDay}, {"3.$$$", 2 * kDay}}, 3},
      {"a leading zero names no number", {{"02.msg", 0}, {"2.msg.bak", 0}, {"x2.msg", 0}}, 2},
      {"other names", {{"2.pkt", 0}, {"msg", 0}, {".msg", 0}, {"-3.msg", 0}}, 2},
      {"beyond the last number", {{"99999999999.msg", 0}, {"10101.msg", 0}}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageNumbers(c.entries).freeNumber(), c.number) << c.what;
  const MessageNumbers numbers({{"2.$$$", kDay}, {"3.$$$", kDay - 1}});
  EXPECT_TRUE(numbers.leftOver(2));
  EXPECT_FALSE(numbers.leftOver(3));
}

// A directory named like a message, and a link, dangling or not, take its
// number as a file does: the run must neither follow nor replace them.
TEST(MessageNumbers, DirectoriesAndLinksTakeTheirNumbers) {
  testing::TestPlatform tp;
  fs::create_directories(tp.posixPath("NET/2.msg"));
  fs::create_symlink("nowhere", tp.posixPath("NET/3.msg"));
  fs::create_symlink("2.msg", tp.posixPath("NET/4.MSG"));
  EXPECT_EQ(MessageNumbers(tp.files.listEntries("C:\\NET")).freeNumber(), 5);
  EXPECT_TRUE(tp.files.listEntries("C:\\MISSING").empty());
}

// What the run writes takes its number: the next report needs no new look.
TEST(MessageNumbers, TheRunTakesWhatItWrites) {
  MessageNumbers numbers({});
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) {
    got.push_back(numbers.freeNumber().value());
    numbers.take(got.back());
  }
  EXPECT_EQ(got, (std::vector<int>{2, 3, 4}));
}

}  // namespace
}  // namespace korvane
