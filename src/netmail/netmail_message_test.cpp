#include "netmail/netmail_message.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

using namespace std::string_literals;

const DateTime kFridayAfternoon{1997, 3, 7, 14, 5, 9};
const std::string kTitle = testing::kProgramTitle;

std::string nuls(std::size_t count) { return std::string(count, '\0'); }

// The header's words as they lie in the file, low byte first.
std::string words(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
  }
  return bytes;
}

// A message with the clock's serial and nothing after the fixed words.
std::string buildNetmailMessage(std::string_view title, std::string_view receiver, std::string_view sender,
                                const DateTime& now) {
  return korvane::buildNetmailMessage(title, receiver, sender, now, msgidSerial(now), "");
}

const std::string kText = "\r\nWrong entry in your pointlist-segment,\r\n\r\nPlease fix it !\r\n"s + '\0';

// A point's report to a node: the sender's point in FMPT, no TOPT, both
// addresses without points in INTL with a space before its CR.
TEST(NetmailMessage, FromAPointToANode) {
  const std::string message = buildNetmailMessage(kTitle, "2:345/6", "2:345/600.7", kFridayAfternoon);
  const std::string expected =
      kTitle + nuls(36 - kTitle.size()) +                                       // fromUserName
      "BOSS" + nuls(32) +                                            // toUserName
      "Wrong entry in your pointlist-segment" + nuls(35) +           // subject
      "07 Mar 97  14:05:09" + nuls(1) +                              // DateTime
      words({0, 6, 600, 0, 345, 345, 2, 2, 0, 7, 0, 0x0181, 0}) +  // timesRead ... nextReply
      "\x01" "INTL 2:345/6 2:345/600 \r"
      "\x01" "FMPT 7\r"
      "\x01" "MSGID: 2:345/600.7 2a1ea240\r"
      "\x01" "PID: " + kTitle + "\r" +
      kText;
  EXPECT_EQ(message, expected);
  EXPECT_EQ(message.substr(186, 2), "\x81\x01");
  EXPECT_EQ(message[163], '\0');
}

TEST(NetmailMessage, ToAPointAboveTwoHundredFiftyFive) {
  const std::string message = buildNetmailMessage(kTitle, "2:345/6.300", "2:345/600", kFridayAfternoon);
  EXPECT_EQ(message.substr(166, 24), words({6, 600, 0, 345, 345, 2, 2, 300, 0, 0, 0x0181, 0}));
  EXPECT_EQ(message.substr(180, 2), "\x2C\x01");
  EXPECT_TRUE(message.substr(190).starts_with("\x01" "INTL 2:345/6 2:345/600 \r"
                                              "\x01" "TOPT 300\r"
                                              "\x01" "MSGID: 2:345/600 2a1ea240\r"))
      << message.substr(190);
}

// Text fields are cut to their width; the numbers are the leading digits.
TEST(NetmailMessage, FieldsAreCutAndNumbersRead) {
  const std::string longTitle(40, 'T');
  const std::string message = buildNetmailMessage(longTitle, "65535:1x/2.0", "0:0/0", {2009, 12, 31, 23, 59, 59});
  EXPECT_EQ(message.substr(0, 36), std::string(36, 'T'));
  EXPECT_EQ(message.substr(36, 4), "BOSS");
  EXPECT_EQ(message.substr(144, 20), "31 Dec 09  23:59:59"s + '\0');
  EXPECT_EQ(message.substr(166, 12), words({2, 0, 0, 0, 1, 65535}));
  EXPECT_NE(message.find("\x01" "INTL 65535:1x/2 0:0/0 \r"), std::string::npos);
  EXPECT_EQ(message.find("TOPT"), std::string::npos);  // point 0
  EXPECT_NE(message.find("\x01" "PID: " + longTitle + "\r"), std::string::npos);
}

TEST(NetmailMessage, AcceptableAddresses) {
  struct Case {
    std::string address;
    bool acceptable;
  };
  const Case cases[] = {
      {"2:345/6", true},        {"2:345/600.7", true},  {"65535:65535/65535.65535", true},
      {":/", true},             {"2:x/y", true},        // numbers without digits are 0
      {"", false},              {"2:345", false},       {"345/6", false},
      {"2/345:6", false},       // "/" before ":"
      {"65536:1/1", false},     {"2:65536/1", false},   {"2:1/65536", false},
      {"2:1/1.65536", false},   {"2:1/1.99999999999999999999", false},
  };
  for (const Case& c : cases) EXPECT_EQ(splitNetmailAddress(c.address).has_value(), c.acceptable) << c.address;
  const auto split = splitNetmailAddress("2:345/600.7b");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->point, 7);
  EXPECT_EQ(split->pointText, "7b");
}

// The digit text is read as a number, rounded to single precision: above 2^24
// the low bits are lost, ties going to the even neighbour.
TEST(NetmailMessage, SerialThroughSinglePrecision) {
  struct Case {
    DateTime now;
    const char* serial;
  };
  const Case cases[] = {
      {kFridayAfternoon, "2a1ea240"},            // 7 066 50709 -> 706650688
      {{1990, 1, 1, 0, 0, 0}, "a"},              // 0 001 0
      {{2016, 2, 29, 0, 0, 1}, "ecb9"},          // 6 060 1: no leap days,
      {{2016, 3, 1, 0, 0, 1}, "ecb9"},           // so 1 March is day 60 too
      {{2016, 12, 31, 23, 59, 59}, "25f18980"},  // 6 365 86399 -> 636586368
      {{1996, 12, 15, 10, 0, 1}, "25d85ac0"},    // 634936001 -> 634936000
      {{1996, 12, 15, 10, 0, 31}, "25d85ac0"},   // 634936031 -> 634936000
      {{1996, 12, 15, 10, 0, 32}, "25d85b00"},   // 634936032 -> 634936064
      {{1990, 6, 16, 21, 26, 55}, "ffffff"},     // 0 167 77215: still exact
      {{1990, 6, 16, 21, 26, 57}, "1000000"},    // 16777217: a tie, to even
      {{1990, 6, 16, 21, 26, 59}, "1000004"},    // 16777219: a tie, to even
  };
  for (const Case& c : cases) {
    EXPECT_EQ(serialText(msgidSerial(c.now)), c.serial) << c.now.year << "-" << c.now.month << "-" << c.now.day;
  }
}

// What the boss is to fix follows the fixed words: the Host line quoted
// (indented), the list, the address the nodelist gave.
TEST(NetmailMessage, TheTextSaysWhatIsWrong) {
  const std::string details =
      wrongHostLineText({"Host,20001,Seven_Box,Town,Op_7,49-246-7,9600,", "POINTS.066", "2:246/7"});
  EXPECT_EQ(details,
            "\r\n"
            "Host line in POINTS.066:\r\n"
            "  Host,20001,Seven_Box,Town,Op_7,49-246-7,9600,\r\n"
            "Found in the nodelist as 2:246/7\r\n");
  const std::string message =
      korvane::buildNetmailMessage(kTitle, "2:246/7", "2:345/600.7", kFridayAfternoon, 0x2a1ea241, details);
  EXPECT_TRUE(message.ends_with("\x01" "MSGID: 2:345/600.7 2a1ea241\r"
                                "\x01" "PID: " + kTitle + "\r" + kText.substr(0, kText.size() - 1) + details + '\0'))
      << message.substr(190);
}

// No line is longer than 78 characters: a longer Host line goes on in the
// next, indented alike. Bytes that mean something in a message text (NUL
// ends it, CR and LF end a line, ^A starts a kludge) are shown as points.
TEST(NetmailMessage, QuotedLinesStayUnderSeventyNineCharacters) {
  const std::string full(76, 'x');  // with its indent, 78
  struct Case {
    std::string hostLine;
    std::string quoted;
  };
  const Case cases[] = {
      {full, "  " + full + "\r\n"},
      {full + "y", "  " + full + "\r\n  y\r\n"},
      {full + full + "z", "  " + full + "\r\n  " + full + "\r\n  z\r\n"},
      {"Host,1,\x01PID:\rx\ny"s + '\0' + "\x7f\x8d\xe1", "  Host,1,.PID:.x.y..\x8d\xe1\r\n"},
  };
  for (const Case& c : cases) {
    const std::string details = wrongHostLineText({c.hostLine, "P.001", "2:1/1"});
    EXPECT_EQ(details, "\r\nHost line in P.001:\r\n" + c.quoted + "Found in the nodelist as 2:1/1\r\n");
  }
  const std::string longName(80, 'N');
  const std::string details = wrongHostLineText({"Host", longName, "2:1/1"});
  for (std::size_t start = 0, end; (end = details.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, 78u) << details.substr(start, end - start);
  }
  EXPECT_NE(details.find("\r\nHost line in " + longName.substr(0, 65) + "\r\n" + longName.substr(65) + ":\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace korvane
