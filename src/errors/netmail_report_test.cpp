/*
 * Tests how reportSegmentError picks the sender from the boss line's zone and centres its status
 * text on row 19. The fixture gives three own addresses, with the first of them as the sender, and
 * sets the lookup hit that the report requires.
 */
#include "errors/netmail_report.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

struct NetmailReport : ::testing::Test {
  NetmailReport() {
    p.mailer.systemAddresses = {"1:1/1", "2:345/600.7", "2:999/1"};
    p.mailer.mainAddress = "1:1/1";
    p.conversion.lookupHit = true;
  }
  // The 68 columns from column 5 on, where the centred status text lands.
  std::string status() { return tp.console.rowText(19).substr(5, 68); }
  testing::TestPlatform tp;
  Program p{tp.platform};
};

TEST_F(NetmailReport, WithoutAHitNothingHappens) {
  p.conversion.lookupHit = false;
  p.output.bossLine = "Boss,2:345/6";
  reportSegmentError(p);
  EXPECT_EQ(p.mailer.mainAddress, "1:1/1");
  EXPECT_EQ(status(), std::string(68, ' '));
}

TEST_F(NetmailReport, TheSenderIsTheFirstOwnAddressOfTheBosssZone) {
  p.output.bossLine = "Boss,2:345/6";
  reportSegmentError(p);
  EXPECT_EQ(p.mailer.mainAddress, "2:345/600.7");
  const std::string text = "Error at 2:345/6";
  // The 16 characters of "Error at 2:345/6" centred in 68 columns leave 26 spaces on each side.
  EXPECT_EQ(status(), std::string(26, ' ') + text + std::string(26, ' '));
  // Column 32 lies inside the text, which starts at column 31 (5 + 26).
  EXPECT_EQ(tp.console.cell(19, 32).colour, 14);
}

TEST_F(NetmailReport, WithoutAMatchTheSenderChosenBeforeStays) {
  p.output.bossLine = "Boss,2:345/6";
  reportSegmentError(p);
  // Zone 3 has no own address, so the 2:345/600.7 chosen for the previous report stays.
  p.output.bossLine = "Boss,3:1/1";
  reportSegmentError(p);
  EXPECT_EQ(p.mailer.mainAddress, "2:345/600.7");
  // Without a colon the zone part is empty, so chooseSender returns before it looks at the own
  // addresses.
  p.output.bossLine = "Boss,345/6";  // no zone: no sender is chosen
  p.mailer.mainAddress = "1:1/1";
  reportSegmentError(p);
  EXPECT_EQ(p.mailer.mainAddress, "1:1/1");
  EXPECT_EQ(status(), std::string(27, ' ') + "Error at 345/6" + std::string(27, ' '));
}

}  // namespace
}  // namespace korvane
