/*
 * Tests the 520-byte configuration record in two layers: buildConfigRecord and applyConfigRecord
 * against a byte-by-byte reference record, then loading and saving a real file through the test
 * platform. sampleSettings and sampleRecord describe the same configuration, so each layout test
 * can change single bytes of the reference and read the settings back with loaded. The
 * ConfigFileTest fixture makes C:\NODES the current directory and puts setup0.kr there. Loads go
 * through openTrustedConfigFile and readConfigRecord, as a run does.
 */
#include "config/config_record.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/run_end.h"
#include "support/node_run.h"
#include "support/test_platform.h"
#include "core/log_file.h"
#include "core/trusted_config.h"
#include "screen/primitives.h"

namespace korvane {
namespace {

Settings sampleSettings() {
  // includeFlags is left as twoRowSettings sets it; the last byte of sampleRecord, a Y, is that
  // value.
  Settings s = testing::twoRowSettings();
  s.logFile = "C:\\FD\\FD.LOG";
  s.taskNumber = "12";
  s.phonePolicy = "S";
  s.nodelistLookup = "Y";
  s.nodelistPath = "C:\\FD\\NODELIST";
  s.sysopName = "J\x81rgen Gro\xE1";
  s.privateNodelistFile = "FDPOINT.PVT";
  s.netmailOnError = "Y";
  s.systemNameSource = "T";
  return s;
}

// The record of sampleSettings, laid out byte by byte.
std::string sampleRecord() {
  // 16 reserved NUL bytes, then 30-byte rows: a 13-byte file cell, a 13-byte nodelist cell, 3
  // bytes of zone and 1 of dimension; e.g. 8 + 5, 8 + 5, "2  " and "3".
  std::string r(16, '\0');
  r += "POINTS24     NODELIST     2  3";
  r += "POINTS4D.TXT NODELIST.999 21 4";
  // The eight free rows end the table at 16 + 10 * 30 = 316; the four blanks after them come from
  // resizing to 320, where the settings begin.
  r += std::string(8 * 30, ' ');
  r += "    ";
  // The log file takes 80 bytes: 12 characters and 68 blanks, up to offset 400.
  r += "C:\\FD\\FD.LOG" + std::string(68, ' ');
  r += "12 ";
  // phonePolicy at 403, nodelistLookup at 404.
  r += "SY";
  // 70 bytes of nodelist path, then 30 of sysop name at 475 and 12 of private nodelist at 505.
  r += "C:\\FD\\NODELIST" + std::string(56, ' ');
  r += "J\x81rgen Gro\xE1" + std::string(19, ' ');
  r += "FDPOINT.PVT ";
  // netmailOnError, systemNameSource and includeFlags at 517 to 519, so the record ends at exactly
  // 520.
  r += "YTY";
  return r;
}

// The index streamed after each row check names the row that differs.
void expectSameSettings(const Settings& a, const Settings& b) {
  for (std::size_t r = 0; r < a.pointlistTable.size(); ++r) {
    EXPECT_EQ(a.pointlistTable[r].pointlistFile, b.pointlistTable[r].pointlistFile) << r;
    EXPECT_EQ(a.pointlistTable[r].referenceNodelist, b.pointlistTable[r].referenceNodelist) << r;
    EXPECT_EQ(a.pointlistTable[r].referenceZone, b.pointlistTable[r].referenceZone) << r;
    EXPECT_EQ(a.pointlistTable[r].dimension, b.pointlistTable[r].dimension) << r;
  }
  EXPECT_EQ(a.logFile, b.logFile);
  EXPECT_EQ(a.taskNumber, b.taskNumber);
  EXPECT_EQ(a.phonePolicy, b.phonePolicy);
  EXPECT_EQ(a.nodelistLookup, b.nodelistLookup);
  EXPECT_EQ(a.nodelistPath, b.nodelistPath);
  EXPECT_EQ(a.sysopName, b.sysopName);
  EXPECT_EQ(a.privateNodelistFile, b.privateNodelistFile);
  EXPECT_EQ(a.netmailOnError, b.netmailOnError);
  EXPECT_EQ(a.systemNameSource, b.systemNameSource);
  EXPECT_EQ(a.includeFlags, b.includeFlags);
}

// Settings as start-up leaves them without a mailer: no sysop name yet.
Settings loaded(std::string_view record, const std::string& currentDirectory = "C:\\") {
  // A default Settings has an empty sysopName, so the stored nodelist path and sysop name are both
  // taken.
  Settings s;
  applyConfigRecord(s, record, currentDirectory);
  return s;
}

TEST(ConfigRecord, BuildsTheByteLayoutAndReadsItBack) {
  Settings original = sampleSettings();
  const std::string record = buildConfigRecord(original);
  ASSERT_EQ(record.size(), kConfigRecordSize);
  EXPECT_EQ(record, sampleRecord());
  expectSameSettings(loaded(record), original);
}

// fitWidth pads or cuts to one byte: "" becomes a blank, "NO" becomes N, "YES" becomes Y. A
// dimension sits at offset 29 of its row, so 16 + 29 and 46 + 29 for the first two rows.
TEST(ConfigRecord, OneCharacterSettingsAlwaysTakeOneByte) {
  Settings s = sampleSettings();
  s.phonePolicy = "";
  s.nodelistLookup = "NO";
  s.netmailOnError = "";
  s.includeFlags = "YES";
  s.pointlistTable[0].dimension = "";
  s.pointlistTable[1].dimension = "4D";
  const std::string record = buildConfigRecord(s);
  ASSERT_EQ(record.size(), kConfigRecordSize);
  EXPECT_EQ(record.substr(403, 2), " N");
  EXPECT_EQ(record.substr(517, 3), " TY");
  EXPECT_EQ(record[16 + 29], ' ');
  EXPECT_EQ(record[46 + 29], '4');
}

// buildConfigRecord writes every row, the free one included, but applyConfigRecord stops at the
// first row without a file name.
TEST(ConfigRecord, LoadingStopsAtTheFirstFreeRow) {
  Settings s = sampleSettings();
  s.pointlistTable[2] = {"THIRD", "NODELIST", "3", "3"};
  s.pointlistTable[4] = {"FIFTH", "NODELIST", "5", "3"};  // row 4 left free
  const std::string record = buildConfigRecord(s);
  EXPECT_EQ(record.substr(16 + 4 * 30, 30), "FIFTH        NODELIST     5  3");

  Settings back;  // still holding the start-up default in row 1
  back.pointlistTable[6] = {"STALE", "X", "1", "3"};
  applyConfigRecord(back, record, "C:\\");
  EXPECT_EQ(back.pointlistTable[2].pointlistFile, "THIRD");
  // FIFTH, after the free row, comes back empty. The STALE row is emptied because the table is
  // filled with empty entries before it is read.
  for (std::size_t r = 3; r < 10; ++r) {
    EXPECT_EQ(back.pointlistTable[r].pointlistFile, "") << r;
    EXPECT_EQ(back.pointlistTable[r].referenceZone, "") << r;
  }
}

TEST(ConfigRecord, OnlyTwelveCharactersOfANameCellAreRead) {
  std::string record = sampleRecord();
  // Offset 12 is the 13th byte of the file cell and 25 the 13th of the nodelist cell; neither is
  // read, since only 12 of the 13 bytes are taken.
  record[16 + 12] = 'X';  // byte 13 of the first name cell
  record[16 + 25] = 'Y';
  const Settings s = loaded(record);
  EXPECT_EQ(s.pointlistTable[0].pointlistFile, "POINTS24");
  EXPECT_EQ(s.pointlistTable[0].referenceNodelist, "NODELIST");
}

// Each field is read from its own offset: a sysop name of the full 30
// characters ends where a private nodelist name of the full 12 begins, and
// neither takes a byte of the other or of the one-character settings after.
TEST(ConfigRecord, ThePrivateNodelistNameIsReadFromItsOwnOffset) {
  std::string record = sampleRecord();
  record.replace(475, 30, "Joachim-Friedrich Sysop-Zeller");  // the sysop name, 30 characters
  record.replace(505, 12, "PRIVATE1.PVT");
  // The three one-byte settings directly after the private nodelist name.
  record.replace(517, 3, "YPN");
  const Settings s = loaded(record);
  EXPECT_EQ(s.sysopName, "Joachim-Friedrich Sysop-Zeller");
  EXPECT_EQ(s.privateNodelistFile, "PRIVATE1.PVT");
  EXPECT_EQ(s.netmailOnError, "Y");
  EXPECT_EQ(s.systemNameSource, "P");
  EXPECT_EQ(s.includeFlags, "N");
}

// Blank fields fall back: log file to kDefaultLogFile, nodelist path to the currentDirectory
// passed to loaded, private nodelist to kDefaultPrivateNodelist.
TEST(ConfigRecord, EmptyFieldsGiveTheirDefaults) {
  std::string record = sampleRecord();
  record.replace(320, 80, std::string(80, ' '));   // log file
  record.replace(405, 70, std::string(70, ' '));   // nodelist directory
  record.replace(505, 12, std::string(12, ' '));   // private nodelist
  const Settings s = loaded(record, "C:\\FIDO");
  EXPECT_EQ(s.logFile, "KORVANE.LOG");
  EXPECT_EQ(s.nodelistPath, "C:\\FIDO");
  EXPECT_EQ(s.privateNodelistFile, "FDPOINT.PVT");
}

TEST(ConfigRecord, TrimmingRemovesBlanksOnly) {
  std::string record = sampleRecord();
  // Only blanks are trimmed: " 7" followed by a NUL becomes "7" followed by the NUL, and the
  // leading blanks of the sysop name go.
  record.replace(400, 3, std::string(" 7\0", 3));
  record.replace(475, 30, "  Ann Other" + std::string(19, ' '));
  record[517] = ' ';
  record[518] = 'P';
  record[519] = '\0';
  const Settings s = loaded(record);
  EXPECT_EQ(s.taskNumber, std::string("7\0", 2));
  EXPECT_EQ(s.sysopName, "Ann Other");
  // The three one-byte settings are taken as they are, blank included.
  EXPECT_EQ(s.netmailOnError, " ");
  EXPECT_EQ(s.systemNameSource, "P");
  EXPECT_EQ(s.includeFlags, std::string(1, '\0'));
  EXPECT_EQ(s.phonePolicy, "S");
}

TEST(ConfigRecord, MailerSysopNameKeepsTheMailerValues) {
  // A sysop name set before the record is applied keeps both it and the nodelist path from being
  // overwritten.
  Settings s;
  s.sysopName = "Mailer Sysop";
  s.nodelistPath = "D:\\NL";
  applyConfigRecord(s, sampleRecord(), "C:\\");
  EXPECT_EQ(s.sysopName, "Mailer Sysop");
  EXPECT_EQ(s.nodelistPath, "D:\\NL");
  EXPECT_EQ(s.logFile, "C:\\FD\\FD.LOG");  // everything else is loaded
}

// The record read as the run reads it: opened through its check.
void load(Program& p) { loadConfiguration(p, readConfigRecord(*openTrustedConfigFile(p, p.run.configFile))); }

class ConfigFileTest : public ::testing::Test {
 protected:
  // The NODES directory under the test platform root is what C:\NODES names. startDirectory is set
  // to the root.
  void SetUp() override {
    std::filesystem::create_directory(tp.posixPath("NODES"));
    tp.files.changeDirectory("C:\\NODES");
    p.run.configFile = "C:\\NODES\\setup0.kr";
    p.run.startDirectory = "C:\\";
  }
  std::string stored() { return testing::readFile(tp.posixPath("NODES/setup0.kr")); }

  testing::TestPlatform tp;
  Program p{tp.platform};
};

TEST_F(ConfigFileTest, LoadShowsTheNoticeReadsTheRecordAndReopensTheLog) {
  testing::writeFile(tp.posixPath("NODES/setup0.kr"), sampleRecord());
  std::filesystem::create_directories(tp.posixPath("FD"));
  // Row 12 is filled with x in colour 7, so the test can see which columns loadConfiguration
  // blanks.
  printAt(tp.console, 12, 1, std::string(80, 'x'), 7);

  load(p);

  const std::string notice = "reading C:\\NODES\\SETUP0.KR, please wait a moment ...";
  // Columns 7 to 71 are blanked (65 columns). The 52-character notice is centred from column 14: 7
  // blanks, the notice, 6 blanks. Columns 1 to 6 and 72 to 80 keep their x.
  EXPECT_EQ(tp.console.rowText(12),
            std::string(6, 'x') + std::string(7, ' ') + notice + std::string(6, ' ') +
                std::string(9, 'x'));
  EXPECT_EQ(tp.console.cell(12, 14).colour, 3);
  EXPECT_EQ(p.log.name, "C:\\FD\\FD.LOG");  // the configured log
  Settings expected = sampleSettings();
  expectSameSettings(p.settings, expected);

  // The heading lands in C:\FD\FD.LOG, the loaded log name, so reopenLog used the record; the FD
  // directory was created for it.
  logHeading(p, "into the configured log");
  EXPECT_EQ(testing::readFile(tp.posixPath("FD/FD.LOG")), "into the configured log\r\n");
  EXPECT_EQ(stored(), sampleRecord());  // read, never written
}

// A record cut off anywhere (before the private nodelist's name, in it, at
// its last byte) is refused, naming the file; a whole one loads, and so does
// one with bytes after it.
TEST_F(ConfigFileTest, AShortFileIsRefusedNamingIt) {
  for (const std::size_t size : {0, 400, 510, 519, 520, 521}) {
    SCOPED_TRACE(size);
    // The extra x lets size 521 keep a byte past the record. Sizes below 520 must give error 62
    // and apply nothing, so privateNodelistFile stays empty; where load does not fail, the test
    // expects number 0.
    std::string record = sampleRecord() + "x";
    record.resize(size);
    testing::writeFile(tp.posixPath("NODES/setup0.kr"), record);
    Program run(tp.platform);
    run.run.configFile = p.run.configFile;
    const RunError failure = testing::runFailureOf([&] { load(run); });
    EXPECT_EQ(failure.number, size < 520 ? 62 : 0);
    if (size < 520) {
      EXPECT_EQ(failure.file, "C:\\NODES\\setup0.kr");
      EXPECT_EQ(run.settings.privateNodelistFile, "");
    } else {
      EXPECT_EQ(run.settings.privateNodelistFile, sampleSettings().privateNodelistFile);
    }
    closeLog(run);
  }
}

// Over an old record or into a new file: the record written loads back.
TEST_F(ConfigFileTest, SaveWritesTheRecordThatLoadsBack) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an old record" : "a new file");
    std::filesystem::remove(tp.posixPath("NODES/setup0.kr"));
    // An old record of 520 z bytes is fully overwritten; with no file, the open creates one.
    if (existing) testing::writeFile(tp.posixPath("NODES/setup0.kr"), std::string(520, 'z'));
    p.settings = sampleSettings();
    saveConfiguration(p);
    EXPECT_EQ(stored(), sampleRecord());
    EXPECT_EQ(p.errors.armed, Handler::General);

    Program again(tp.platform);
    again.run.configFile = p.run.configFile;
    load(again);
    Settings expected = sampleSettings();
      expectSameSettings(again.settings, expected);
    closeLog(again);
  }
}

TEST_F(ConfigFileTest, SaveWhileAnotherHoldsTheFileEndsTheRunAndKeepsTheOldRecord) {
  const std::string old(520, 'o');
  testing::writeFile(tp.posixPath("NODES/setup0.kr"), old);
  // The holder opens with DenyNone. The save asks for DenyReadWrite, so its open is refused with
  // 70 before anything is written.
  auto holder = tp.files.open("C:\\NODES\\SETUP0.KR", OpenMode::Binary, Share::DenyNone,
                              Access::Read);
  p.settings = sampleSettings();
  EXPECT_THROW(saveConfiguration(p), StopRun);
  EXPECT_EQ(p.run.end.exitCode, 70);
  EXPECT_FALSE(p.run.end.closingLine);
  // The holder is closed before stored() reads the file back.
  holder->close();
  const std::string message = "ERROR, C:\\NODES\\SETUP0.KR opened by another application!";
  EXPECT_EQ(tp.console.rowText(22).substr(0, message.size()), message);
  EXPECT_GE(tp.console.beepCount(), 1);
  EXPECT_EQ(stored(), old);
}

// Only a file held by another process gets the in-use message; any other
// failure, access refused by the system included, is the general handler's.
TEST_F(ConfigFileTest, SaveFailingOtherwiseGoesToTheGeneralHandler) {
  // A missing directory gives 76, and a directory standing where the file should be gives 75. Both
  // reach the caller as RunError naming the file, and neither takes the in-use branch, so no beep
  // sounds.
  std::filesystem::create_directory(tp.posixPath("NODES/DIR.KR"));
  const std::pair<const char*, int> cases[] = {{"C:\\NOPE\\setup0.kr", 76}, {"C:\\NODES\\DIR.KR", 75}};
  for (const auto& [name, number] : cases) {
    p.run.configFile = name;
    try {
      saveConfiguration(p);
      ADD_FAILURE() << name;
    } catch (const RunError& error) {
      EXPECT_EQ(error.number, number);
      EXPECT_EQ(error.file, name);
    }
    EXPECT_EQ(p.errors.armed, Handler::General);
  }
  EXPECT_EQ(tp.console.beepCount(), 0);
}

}  // namespace
}  // namespace korvane
