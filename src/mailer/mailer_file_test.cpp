/*
 * Tests parseMailerFile on a TestPlatform whose drive C: is a temporary directory. The fixture
 * creates the directories the sample texts name, and parse runs the parser with the platform's
 * file system. Each test either checks the MailerFile that comes back or catches MailerFileFault
 * and compares its line and message. Between them they cover byte order marks, CR LF endings,
 * case-blind keywords, comments, path conversion, address normalisation, defaults, limits and each
 * kind of refusal.
 */
#include "mailer/mailer_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::TestPlatform;

// Drive C: is the test's temporary directory; D: a directory below it.
struct MailerFileTest : ::testing::Test {
  // The directories the files below name are there.
  MailerFileTest() {
    // These must exist before any parse, since directoryOfValue and fileOfValue refuse a value
    // whose directory is not there.
    for (const char* directory : {"var/spool/fido/netmail", "var/lib/fido/nodelist", "var/spool/fido/flags",
                                  "Fido/Flags", "NETMAIL", "NODES", "N", "L", "OTHER", "FLAGS"}) {
      std::filesystem::create_directories(tp.posixPath(directory));
    }
  }
  // The POSIX path of a directory below drive C:.
  std::string at(const std::string& relative) const { return tp.posixPath(relative).string(); }
  // Passing tp.files lets POSIX paths be turned into DOS paths through the test platform's drive
  // map.
  MailerFile parse(const std::string& text) { return parseMailerFile(text, tp.files); }
  TestPlatform tp;
};

TEST_F(MailerFileTest, TakesEveryValueWithCommentsCaseAndBlanks) {
  // The byte order mark is skipped and each "\r" removed. The ";" after "toss.now" stays in the
  // value because no blank precedes it, while " #" ends it. "Old/.." cancels out and "//" adds no
  // component. The leading zeros in "0002:05020/0001.07" vanish, giving "2:5020/1.7", and ü and ß
  // become CP437 bytes 0x81 and 0xE1, with the inner double blank kept.
  const MailerFile file = parse(
      "\xEF\xBB\xBF# a Linux node with ifcico and crashmail\r\n"
      "NETMAIL    " + at("var/spool/fido/netmail") + "/   # the *.MSG netmail directory\r\n"
      "\r\n"
      "   ; an indented comment\n"
      "nodelist\t" + at("var/lib/fido/nodelist") + "\n"
      "Address    2:5020/1                    # the main address\n"
      "aDDress 0002:05020/0001.07\n"
      "Sysop      Jürgen  Weiß   # with blanks inside\n"
      "Semaphore  C:\\Fido\\Flags\\ \n"
      "Rescan     c:/Fido/Old/../Flags//toss.now; # up to a blank before the comment\n"
      "Rescan     " + at("var/spool/fido/flags/scan.now") + "\n");
  EXPECT_EQ(file.netmailPath, "C:\\var\\spool\\fido\\netmail");
  EXPECT_EQ(file.nodelistPath, "C:\\var\\lib\\fido\\nodelist");
  EXPECT_EQ(file.addresses, (std::vector<std::string>{"2:5020/1", "2:5020/1.7"}))
      << "no leading zeros, so that zones compare as texts";
  EXPECT_EQ(file.sysopName, "J\x81rgen  Wei\xE1");
  EXPECT_EQ(file.semaphorePath, "C:\\Fido\\Flags");
  EXPECT_EQ(file.rescanFiles,
            (std::vector<std::string>{"C:\\Fido\\Flags\\toss.now;", "C:\\var\\spool\\fido\\flags\\scan.now"}));
}

TEST_F(MailerFileTest, LeavesOutWhatIsOptional) {
  // Point 0 is dropped from the address, and the Semaphore path falls back to the Nodelist
  // directory.
  const MailerFile file = parse("Netmail C:\\NETMAIL\nNodelist C:\\NODES\nAddress 2:5020/1.0\n");
  EXPECT_EQ(file.semaphorePath, "C:\\NODES") << "the nodelist directory";
  EXPECT_EQ(file.sysopName, "");
  EXPECT_TRUE(file.rescanFiles.empty());
  EXPECT_EQ(file.addresses, std::vector<std::string>{"2:5020/1"});
}

TEST_F(MailerFileTest, HoldsTenAddressesAndNumbersUpTo65535) {
  std::string text = "Netmail C:\\N\nNodelist C:\\L\n";
  for (int n = 1; n <= 9; ++n) text += "Address 2:5020/" + std::to_string(n) + "\n";
  text += "Address 65535:65535/65535.65535\nAddress 0:0/0\n";
  try {
    parse(text);
    FAIL() << "an eleventh address was taken";
  } catch (const MailerFileFault& fault) {
    EXPECT_EQ(fault.line, 13);
    EXPECT_EQ(fault.what, "more than ten addresses");
  }
  // Cutting at the last "Address" leaves exactly ten addresses, which are accepted, with 65535
  // allowed in all four parts.
  const MailerFile file = parse(text.substr(0, text.rfind("Address")));
  ASSERT_EQ(file.addresses.size(), 10u);
  EXPECT_EQ(file.addresses[9], "65535:65535/65535.65535");
}

TEST_F(MailerFileTest, RefusesAWrongFileNamingTheLine) {
  const std::string netmail = "Netmail C:\\NETMAIL\n";
  const std::string nodelist = "Nodelist C:\\NODES\n";
  const std::string address = "Address 2:5020/1\n";
  const std::string complete = netmail + nodelist + address;
  const std::string sysop31(31, 'x');
  struct Case {
    std::string text;
    int line;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"# nothing\n\nMailbox C:\\X\n", 3,
       "unknown keyword \"Mailbox\" (Netmail, Nodelist, Address, Sysop, Semaphore or Rescan)"},
      {"Netmail\n", 1, "Netmail needs a value"},
      {complete + "Sysop   # only a comment\n", 4, "Sysop needs a value"},
      {"", 1, "no Netmail line: the netmail directory is required"},
      {nodelist + address + "# end\n", 3, "no Netmail line: the netmail directory is required"},
      {netmail + address, 2, "no Nodelist line: the nodelist directory is required"},
      {netmail + nodelist, 2, "no Address line: at least one address is required"},
      {netmail + nodelist + "netmail C:\\OTHER\n", 3, "Netmail is given twice (first on line 1)"},
      {complete + "Sysop A\nSysop B\n", 5, "Sysop is given twice (first on line 4)"},
      {"Address 2:5020\n", 1, "\"2:5020\" is no address (zone:net/node or zone:net/node.point)"},
      {"Address 2/5020:1\n", 1, "\"2/5020:1\" is no address (zone:net/node or zone:net/node.point)"},
      {"Address 2:5020/1.\n", 1, "\"2:5020/1.\" is no address (zone:net/node or zone:net/node.point)"},
      {"Address 2:5020/1.7.8\n", 1, "\"2:5020/1.7.8\" is no address (zone:net/node or zone:net/node.point)"},
      {"Address -2:5020/1\n", 1, "\"-2:5020/1\" is no address (zone:net/node or zone:net/node.point)"},
      {"Address 2:50 20/1\n", 1, "\"2:50 20/1\" is no address (zone:net/node or zone:net/node.point)"},
      {"Address 2:65536/1\n", 1,
       "\"2:65536/1\" is no address (zone:net/node or zone:net/node.point; 65536 is above 65535)"},
      {"Address 2:5020/1.99999999999999999999\n", 1,
       "\"2:5020/1.99999999999999999999\" is no address (zone:net/node or zone:net/node.point; "
       "99999999999999999999 is above 65535)"},
      {"Netmail /elsewhere/netmail\n", 1, "\"/elsewhere/netmail\" lies on no drive of KORVANE_DRIVES"},
      {"Nodelist E:\\NODES\n", 1, "\"E:\\NODES\" lies on no drive of KORVANE_DRIVES"},
      {"Netmail NETMAIL\n", 1,
       "\"NETMAIL\" is neither a POSIX path (/...) nor a DOS path with its drive (C:\\...)"},
      {"Semaphore C:FLAGS\n", 1,
       "\"C:FLAGS\" is neither a POSIX path (/...) nor a DOS path with its drive (C:\\...)"},
      {"Rescan C:\\FLAGS\\\n", 1, "\"C:\\FLAGS\\\" names a directory, not a file"},
      {"Rescan C:\\\n", 1, "\"C:\\\" names a directory, not a file"},
      {"Sysop J\xFCrgen\n", 1, "\"J\xFCrgen\" is not UTF-8 text that code page 437 can hold"},
      {"Sysop 5 €\n", 1, "\"5 €\" is not UTF-8 text that code page 437 can hold"},
      {"Sysop " + sysop31 + "\n", 1, "the sysop name is longer than 30 characters"},
  };
  // ADD_FAILURE, unlike FAIL, lets the loop go on, so every case is checked even after one is
  // wrongly taken.
  for (const Case& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const MailerFileFault& fault) {
      EXPECT_EQ(fault.line, c.line) << c.text;
      EXPECT_EQ(fault.what, c.what) << c.text;
    }
  }
  // The other side of the name's limit.
  EXPECT_EQ(parse(complete + "Sysop " + std::string(30, 'x') + "\n").sysopName, std::string(30, 'x'));
}

// Every directory the file names must be there before the run touches
// anything (a missing netmail directory would be found weeks later, when a
// report is due): each missing one is refused naming its line, and so is a
// Rescan file that is a directory.
TEST_F(MailerFileTest, RefusesEachMissingDirectoryNamingItsLine) {
  // This makes an entry under NODES that is a file, so a Semaphore value naming it is refused as
  // no directory.
  testing::writeFile(tp.posixPath("NODES/file"), "");
  const std::string complete = "Netmail C:\\NETMAIL\nNodelist C:\\NODES\nAddress 2:5020/1\n";
  struct Case {
    std::string text;
    int line;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"# a node\nNetmail " + at("var/spool/fido/nomail") + "\n", 2,
       "\"" + at("var/spool/fido/nomail") + "\" is no directory (C:\\var\\spool\\fido\\nomail)"},
      {"Netmail C:\\NETMAIL\nNodelist C:\\NOLIST\n", 2, "\"C:\\NOLIST\" is no directory (C:\\NOLIST)"},
      {complete + "Semaphore C:\\NODES\\FILE\n", 4, "\"C:\\NODES\\FILE\" is no directory (C:\\NODES\\FILE)"},
      {complete + "Rescan C:\\FLAGS\\toss.now\nRescan C:\\NOFLAGS\\scan.now\n", 5,
       "the directory of \"C:\\NOFLAGS\\scan.now\" is no directory (C:\\NOFLAGS)"},
      // A Rescan file that is a directory could never be created.
      {complete + "Rescan C:\\Flags\n", 4, "\"C:\\Flags\" names a directory, not a file"},
      {complete + "Rescan " + at("var/spool/fido/flags") + "\n", 4,
       "\"" + at("var/spool/fido/flags") + "\" names a directory, not a file"},
  };
  for (const Case& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const MailerFileFault& fault) {
      EXPECT_EQ(fault.line, c.line) << c.text;
      EXPECT_EQ(fault.what, c.what) << c.text;
    }
  }
  // Each of them there: taken.
  EXPECT_EQ(parse(complete + "Semaphore C:\\NODES\nRescan C:\\FLAGS\\toss.now\n").rescanFiles,
            std::vector<std::string>{"C:\\FLAGS\\toss.now"});
}

}  // namespace
}  // namespace korvane
