// Whole runs on a node without a DOS mailer: KORVANE_MAILER names a text file
// that gives the directories and addresses, and a Linux tosser (crashmail)
// sends the netmail reports from the netmail directory it names.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/conversion_fixture.h"
#include "support/crashmail.h"
#include "support/mailer_file.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

#include <sys/stat.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::readFile;
using testing::writeFile;

const std::string kNodelist = crlf({
    ";A nodelist",
    "Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM",
    "Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM",
    ",7,Seven,Town,Op_7,49-246-7,9600,",
});

// A boss named instead of addressed, found by its phone.
const std::string kList = crlf({
    ";A pointlist",
    "Host,20001,Seven_Box,Town,Op_7,49-246-7,9600,",
    ",1,Seven_Point,Town,P7,49-246-70,9600,",
});

std::vector<std::string> filesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A Linux node: the program is started in /home/sysop with
// KORVANE_MAILER=../../etc/korvane.mailer; the nodelists live in
// /var/lib/fido/nodelist, the netmail area of crashmail in
// /var/spool/fido/netmail, which already holds the tosser's 1.msg.
struct LinuxNode {
  explicit LinuxNode(const std::string& sysopLine = "Sysop      Ivan Petrov\n") {
    writeFile(tp.posixPath("etc/korvane.mailer"),
              "# a Linux node with ifcico and crashmail\n"
              "Netmail    " + at("var/spool/fido/netmail") + "\n"
              "Nodelist   " + at("var/lib/fido/nodelist") + "\n"
              "Address    1:1/1\n"
              "Address    2:345/600.7     # the sender in zone 2\n"
              + sysopLine +
              "Semaphore  " + at("var/spool/fido/flags") + "\n"
              "Rescan     " + at("var/spool/fido/flags/toss.now") + "\n"
              "Rescan     C:\\var\\spool\\fido\\flags\\scan.now\n");
    tp.environment.values["KORVANE_MAILER"] = "../../etc/korvane.mailer";
    Settings settings = testing::sampleNodeSettings("N");
    settings.pointlistTable[0].pointlistFile = "POINTS";
    settings.nodelistLookup = "Y";
    settings.netmailOnError = "Y";
    writeFile(tp.posixPath("var/lib/fido/nodelist/setup0.kr"), buildConfigRecord(settings));
    writeFile(tp.posixPath("var/lib/fido/nodelist/NODELIST.122"), kNodelist);
    writeFile(tp.posixPath("var/lib/fido/nodelist/POINTS.066"), kList);
    writeFile(tp.posixPath("var/spool/fido/netmail/1.msg"), std::string(190, '\0'));
    fs::create_directories(tp.posixPath("var/spool/fido/flags"));
    fs::create_directories(tp.posixPath("home/sysop"));
    tp.files.changeDirectory("C:\\home\\sysop");
  }
  std::string at(const std::string& relative) const { return tp.posixPath(relative).string(); }
  testing::TestPlatform tp;
};

TEST(MailerFileRun, ConvertsInTheNodelistDirectoryAndCrashmailSendsTheReport) {
  LinuxNode node;
  testing::TestPlatform& tp = node.tp;
  ASSERT_EQ(runProgram("/C", tp.platform), 0);

  EXPECT_EQ(readFile(tp.posixPath("var/lib/fido/nodelist/FDPOINT.PVT")),
            crlf({"Boss,2:246/7", ",1,Seven_Point,Town,P7,49-246-70,9600,"}));
  const std::string log = readFile(tp.posixPath("var/lib/fido/nodelist/KORVANE.LOG"));
  EXPECT_NE(log.find("# 14:05:09  writing netmail to 2:246/7\r\n"), std::string::npos) << log;
  EXPECT_EQ(filesIn(tp.posixPath("var/spool/fido/netmail")), (std::vector<std::string>{"1.msg", "2.msg"}));
  // No mailer task was paused or asked to rescan: only the Rescan files are
  // in the semaphore directory. Nothing is left in the start directory: the
  // start-up log is the nodelist directory's too.
  EXPECT_EQ(filesIn(tp.posixPath("var/spool/fido/flags")), (std::vector<std::string>{"scan.now", "toss.now"}));
  EXPECT_TRUE(fs::is_empty(tp.posixPath("home/sysop")));
  EXPECT_EQ(log.find("\r\n----------"), 0u) << "one log, from the start: " << log;
  EXPECT_NE(tp.console.rowText(16).find(" working for Ivan Petrov "), std::string::npos);

  KORVANE_REQUIRE_TOOL(testing::kCrashmail);
  testing::scanWithCrashmail(tp.posixPath("crashmail"), tp.posixPath("var/spool/fido/netmail"), "2:345/600.7");
  const std::string bytes = readFile(tp.posixPath("crashmail/out/00f60007.out"));
  ASSERT_FALSE(bytes.empty()) << readFile(tp.posixPath("crashmail/crashmail.log"));
  const testing::Packet packet = testing::decodePacket(bytes);
  EXPECT_EQ(std::vector<unsigned>({packet.destZone, packet.destNet, packet.destNode, packet.destPoint}),
            std::vector<unsigned>({2, 246, 7, 0}));
  EXPECT_EQ(std::vector<unsigned>({packet.origZone, packet.origNet, packet.origNode, packet.origPoint}),
            std::vector<unsigned>({2, 345, 600, 7}));
  ASSERT_EQ(packet.messages.size(), 1u);
  EXPECT_EQ(packet.messages[0].toName, "BOSS");
  EXPECT_EQ(packet.messages[0].subject, "Wrong entry in your pointlist-segment");
}

// Without a Sysop line the record names the sysop, but the nodelist
// directory stays the file's. A Rescan file already there keeps what it holds.
TEST(MailerFileRun, WithoutASysopTheRecordNamesHimAndTheFileTheDirectory) {
  LinuxNode node("");
  testing::TestPlatform& tp = node.tp;
  Settings settings = testing::sampleNodeSettings("N");
  settings.pointlistTable[0].pointlistFile = "POINTS";
  settings.nodelistLookup = "Y";
  settings.netmailOnError = "Y";
  settings.nodelistPath = "C:\\ELSEWHERE";
  settings.sysopName = "Stored Sysop";
  writeFile(tp.posixPath("var/lib/fido/nodelist/setup0.kr"), buildConfigRecord(settings));
  writeFile(tp.posixPath("var/spool/fido/flags/toss.now"), "kept");
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_NE(tp.console.rowText(16).find(" working for Stored Sysop "), std::string::npos);
  EXPECT_EQ(readFile(tp.posixPath("var/lib/fido/nodelist/FDPOINT.PVT")),
            crlf({"Boss,2:246/7", ",1,Seven_Point,Town,P7,49-246-70,9600,"}));
  EXPECT_FALSE(fs::exists(tp.posixPath("ELSEWHERE")));
  EXPECT_TRUE(fs::exists(tp.posixPath("var/spool/fido/netmail/2.msg")));
  EXPECT_EQ(readFile(tp.posixPath("var/spool/fido/flags/toss.now")), "kept");
  EXPECT_EQ(readFile(tp.posixPath("var/spool/fido/flags/scan.now")), "");
}

// A Rescan file that cannot be made as a plain file (a link, a FIFO or a
// second name planted there) is said in the log and passed over: the report
// is written, the other flag made, the conversion completed, and nothing is
// written through what was planted.
TEST(MailerFileRun, ARescanFlagThatCannotBeMadeIsSaidAndPassedOver) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a link", [](const fs::path& flag) { fs::create_symlink("elsewhere", flag); }},
      {"a FIFO", [](const fs::path& flag) { ASSERT_EQ(::mkfifo(flag.c_str(), 0666), 0); }},
      {"a second name",
       [](const fs::path& flag) {
         writeFile(flag.parent_path() / "other", "");
         fs::create_hard_link(flag.parent_path() / "other", flag);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinuxNode node;
    testing::TestPlatform& tp = node.tp;
    c.plant(tp.posixPath("var/spool/fido/flags/toss.now"));
    ASSERT_EQ(runProgram("/C", tp.platform), 0);
    EXPECT_EQ(readFile(tp.posixPath("var/lib/fido/nodelist/FDPOINT.PVT")),
              crlf({"Boss,2:246/7", ",1,Seven_Point,Town,P7,49-246-70,9600,"}));
    EXPECT_TRUE(fs::exists(tp.posixPath("var/spool/fido/netmail/2.msg")));
    EXPECT_TRUE(fs::exists(tp.posixPath("var/spool/fido/flags/scan.now")));
    EXPECT_FALSE(fs::exists(tp.posixPath("var/spool/fido/flags/elsewhere")));
    const std::string log = readFile(tp.posixPath("var/lib/fido/nodelist/KORVANE.LOG"));
    EXPECT_NE(log.find("  rescan flag C:\\var\\spool\\fido\\flags\\toss.now not made (error 75)\r\n"),
              std::string::npos)
        << log;
  }
}

// A wrong or unreadable file: one line on stderr (through the display, as
// every line there), exit code 2, and not even the start directory's log is
// made.
TEST(MailerFileRun, RefusesAWrongFileBeforeTouchingAnything) {
  struct Case {
    std::string variable;
    std::string text;  // written to etc/korvane.mailer
    std::string message;
  };
  const std::vector<Case> cases = {
      {"../../etc/korvane.mailer", "Netmail C:\\etc\nNodelist C:\\home\nAddress 2:5020\n",
       "korvane: ../../etc/korvane.mailer:3: \"2:5020\" is no address (zone:net/node or zone:net/node.point)\n"},
      {"../../etc/korvane.mailer", "Netmail C:\\etc\n",
       "korvane: ../../etc/korvane.mailer:1: no Nodelist line: the nodelist directory is required\n"},
      {"../../etc/korvane.mailer", "Netmail C:\\etc\nNodelist C:\\home\nAddress 2:5020/1\nRescan C:\\flags\\toss.now\n",
       "korvane: ../../etc/korvane.mailer:4: the directory of \"C:\\flags\\toss.now\" is no directory (C:\\flags)\n"},
      {"nosuch.mailer", "",
       "korvane: nosuch.mailer: cannot be read: no such file (KORVANE_MAILER)\n"},
      {"/elsewhere/korvane.mailer", "",
       "korvane: /elsewhere/korvane.mailer: cannot be read: it lies on no drive of KORVANE_DRIVES "
       "(KORVANE_MAILER)\n"},
      {"../../etc", "",
       "korvane: ../../etc: cannot be read: access denied, or not a regular file (KORVANE_MAILER)\n"},
  };
  for (const Case& c : cases) {
    testing::TestPlatform tp;
    writeFile(tp.posixPath("etc/korvane.mailer"), c.text);
    fs::create_directories(tp.posixPath("home/sysop"));
    tp.files.changeDirectory("C:\\home\\sysop");
    tp.environment.values["KORVANE_MAILER"] = c.variable;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram("/C", tp.platform), 2) << c.variable;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const std::string text = c.message.substr(std::string("korvane: ").size());
    EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{text.substr(0, text.size() - 1)});
    EXPECT_TRUE(fs::is_empty(tp.posixPath("home/sysop"))) << c.message;
    EXPECT_EQ(filesIn(tp.posixPath("")), (std::vector<std::string>{"etc", "home"})) << c.message;
    EXPECT_TRUE(tp.display.finished);
  }
}

// FrontDoor's or InterMail's own configuration wins over a mailer file, which
// is then not even read.
TEST(MailerFileRun, FrontDoorWinsOverTheMailerFile) {
  testing::TestPlatform tp;
  tp.environment.values["FD"] = "C:\\FD";
  tp.environment.values["KORVANE_MAILER"] = "nosuch.mailer";
  writeFile(tp.posixPath("FD/setup.fd"), testing::mailerFile("\\NODES", "Hans Muster", "\\SEM"));
  writeFile(tp.posixPath("NODES/setup0.kr"), buildConfigRecord(testing::sampleNodeSettings("N")));
  writeFile(tp.posixPath("NODES/NODELIST.122"), kNodelist);
  writeFile(tp.posixPath("NODES/POINTS24.066"), kList);
  ASSERT_EQ(runProgram("/C", tp.platform), 0);
  EXPECT_TRUE(fs::exists(tp.posixPath("NODES/FDPOINT.PVT")));
  EXPECT_TRUE(fs::is_empty(tp.posixPath("SEM"))) << "frozen and released";
}

}  // namespace
}  // namespace korvane
