// Whole conversion runs on a FrontDoor installation with netmail reports on:
// every Host line whose boss the reference nodelist names gets one message in
// the mailer's netmail directory, and the mailer is asked to rescan.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/conversion_fixture.h"
#include "support/crashmail.h"
#include "support/mailer_file.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::readFile;
using testing::writeFile;
using namespace std::string_literals;

const std::string kNodelist = crlf({
    ";A nodelist",
    "Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM",
    "Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM",
    ",6,Longer,Town,Op_6,149-246-7,9600,",
    ",7,Seven,Town,Op_7,49-246-7,9600,",
    "Hub,100,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,XA",
});

// Two hosts named instead of addressed, both found; one that is not found, a
// zone prefix (249) and a point line without a comma after its phone (200):
// those three are logged, but nobody is told by netmail.
const std::string kList = crlf({
    ";A pointlist",
    "Host,20001,Seven_Box,Town,Op_7,49-246-7,9600,",
    ",1,Seven_Point,Town,P7,49-246-70,9600,",
    "Host,20002,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,",
    ",1,Sue_Point,Town_Two,Sue_P,49-89-11,9600,",
    ",2,Broken_Point,Town_Two,Sue_Q,49-89-12",
    "Host,20003,Lost_Box,Town,Lost_Op,49-555-5,9600,",
    ",1,Lost_Point,Town,L1,49-555-6,9600,",
    "Host,20004,2:246/5,Town,Five_Op,49-246-5,9600,",
    ",1,Five_Point,Town,F1,49-246-50,9600,",
});

// FD=C:\FD with its netmail directory C:\FD\NETMAIL, semaphores in C:\FD\SEM
// and nodelists in C:\FD\NODES; system addresses 1:1/1 and 2:345/600.7.
struct FrontDoorRun {
  FrontDoorRun() {
    tp.environment.values["FD"] = "C:\\FD";
    writeFile(tp.posixPath("FD/setup.fd"), testing::MailerFileBuilder()
                                          .home("C:\\FD")
                                          .netmail("NETMAIL")
                                          .semaphore("SEM")
                                          .nodelist("NODES")
                                          .sysop("Hans Muster")
                                          .address(1, {1, 1, 1, 0})
                                          .address(2, {2, 345, 600, 7})
                                          .bytes());
    Settings settings = testing::sampleNodeSettings("N");
    settings.pointlistTable[0].pointlistFile = "POINTS";
    settings.nodelistLookup = "Y";
    settings.netmailOnError = "Y";
    writeFile(tp.posixPath("FD/NODES/setup0.kr"), buildConfigRecord(settings));
    writeFile(tp.posixPath("FD/NODES/NODELIST.122"), kNodelist);
    writeFile(tp.posixPath("FD/NODES/POINTS.066"), kList);
    fs::create_directories(tp.posixPath("FD/NETMAIL"));
  }
  std::vector<std::string> files(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tp.posixPath(directory))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string log() { return readFile(tp.posixPath("FD/NODES/KORVANE.LOG")); }
  testing::TestPlatform tp;
};

// The header's destination as zone:net/node.point.
std::string destination(const std::string& message) {
  const auto word = [&](std::size_t offset) {
    return std::to_string(static_cast<unsigned char>(message[offset]) +
                          256 * static_cast<unsigned char>(message[offset + 1]));
  };
  return word(176) + ":" + word(174) + "/" + word(166) + "." + word(180);
}

TEST(NetmailRun, EveryBossFoundGetsOneMessage) {
  FrontDoorRun r;
  for (const char* name : {"1.msg", "2.msg", "3.msg", "100.msg"}) writeFile(r.tp.posixPath("FD/NETMAIL/") / name, "old");
  ASSERT_EQ(runProgram("/C", r.tp.platform), 0);

  EXPECT_EQ(r.files("FD/NETMAIL"),
            (std::vector<std::string>{"1.msg", "100.msg", "101.msg", "102.msg", "2.msg", "3.msg"}));
  const std::string first = readFile(r.tp.posixPath("FD/NETMAIL/101.msg"));
  const std::string second = readFile(r.tp.posixPath("FD/NETMAIL/102.msg"));
  EXPECT_EQ(destination(first), "2:246/7.0");
  EXPECT_EQ(destination(second), "2:246/100.0");
  EXPECT_NE(first.find("\x01" "INTL 2:246/7 2:345/600 \r\x01" "FMPT 7\r\x01" "MSGID: 2:345/600.7 2a1ea240\r"),
            std::string::npos);
  EXPECT_TRUE(second.ends_with("Please fix it !\r\n"
                               "\r\n"
                               "Host line in POINTS.066:\r\n"
                               "  Host,20002,Sue's_Box,Town_Two,Sue_Boss,49-89-1,9600,\r\n"
                               "Found in the nodelist as 2:246/100\r\n"s + '\0' + "\r\n"))
      << second.substr(190);

  // The freeze semaphores are gone again; the rescan semaphores stay for the mailer.
  EXPECT_EQ(r.files("FD/SEM"), (std::vector<std::string>{"FDRESCAN.NOW", "FMRESCAN.NOW"}));

  const std::string log = r.log();
  const auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("writing netmail"), 2u) << log;
  EXPECT_NE(log.find("            changed to Boss,2:246/7\r\n# 14:05:09  writing netmail to 2:246/7\r\n"),
            std::string::npos) << log;
  EXPECT_NE(log.find("            changed to Boss,2:246/100\r\n# 14:05:09  writing netmail to 2:246/100\r\n"),
            std::string::npos) << log;
  EXPECT_NE(log.find("? 14:05:09  Error at Lost_Box , canceled\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("stripped (2:Broken_Point)"), std::string::npos) << log;
  EXPECT_NE(log.find("wrong hostentry, fixed (2:246/5)"), std::string::npos) << log;

  EXPECT_EQ(readFile(r.tp.posixPath("FD/NODES/FDPOINT.PVT")),
            crlf({"Boss,2:246/7", ",1,Seven_Point,Town,P7,49-246-70,9600,", "Boss,2:246/100",
                  ",1,Sue_Point,Town_Two,Sue_P,49-89-11,9600,", "Boss,2:246/5",
                  ",1,Five_Point,Town,F1,49-246-50,9600,"}));
}

// The reports of a run in an empty netmail directory, 2.msg and 3.msg, are
// exported by crashmail scanning that very directory as its netmail area:
// tossers keep their high-water mark in 1.msg and never send it.
TEST(NetmailRun, CrashmailExportsEveryReportForItsBoss) {
  KORVANE_REQUIRE_TOOL(testing::kCrashmail);
  FrontDoorRun r;
  ASSERT_EQ(runProgram("/C", r.tp.platform), 0);
  EXPECT_EQ(r.files("FD/NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg"}));
  const fs::path crashmail = r.tp.posixPath("crashmail");
  testing::scanWithCrashmail(crashmail, r.tp.posixPath("FD/NETMAIL"), "2:345/600.7");
  struct Expected {
    std::string packet;
    unsigned net, node;
    std::string serial;
  };
  const Expected bosses[] = {{"00f60007.out", 246, 7, "2a1ea240"}, {"00f60064.out", 246, 100, "2a1ea241"}};
  for (const Expected& boss : bosses) {
    SCOPED_TRACE(boss.packet);
    const std::string bytes = readFile(crashmail / "out" / boss.packet);
    ASSERT_FALSE(bytes.empty()) << readFile(crashmail / "crashmail.log");
    const testing::Packet packet = testing::decodePacket(bytes);
    EXPECT_EQ(packet.destZone, 2u);
    EXPECT_EQ(packet.destNet, boss.net);
    EXPECT_EQ(packet.destNode, boss.node);
    EXPECT_EQ(packet.destPoint, 0u);
    EXPECT_EQ(packet.origZone, 2u);
    EXPECT_EQ(packet.origNet, 345u);
    EXPECT_EQ(packet.origNode, 600u);
    EXPECT_EQ(packet.origPoint, 7u);
    ASSERT_EQ(packet.messages.size(), 1u);
    const testing::PackedMessage& m = packet.messages[0];
    EXPECT_EQ(m.destNet, boss.net);
    EXPECT_EQ(m.destNode, boss.node);
    EXPECT_EQ(m.origNet, 345u);
    EXPECT_EQ(m.origNode, 600u);
    EXPECT_EQ(m.dateTime, "07 Mar 97  14:05:09"s + '\0');
    EXPECT_EQ(m.toName, "BOSS");
    EXPECT_EQ(m.fromName, testing::kProgramTitle);
    EXPECT_EQ(m.subject, "Wrong entry in your pointlist-segment");
    const std::string intl = "2:246/" + std::to_string(boss.node) + " 2:345/600";
    EXPECT_TRUE(m.text.starts_with("\x01" "INTL " + intl + " \r"
                                   "\x01" "FMPT 7\r"
                                   "\x01" "MSGID: 2:345/600.7 " + boss.serial + "\r"
                                   "\x01" "PID: " + testing::kProgramTitle + "\r"
                                   "\r\nWrong entry in your pointlist-segment,\r\n\r\nPlease fix it !\r\n"))
        << m.text;
  }
}

// A nightly run on an unchanged list tells nobody again: the lookup is
// logged as before, with the day the boss was told. A new version of the
// list that is still wrong is reported again.
TEST(NetmailRun, EachBossIsToldOncePerVersionOfTheList) {
  FrontDoorRun r;
  ASSERT_EQ(runProgram("/C", r.tp.platform), 0);
  ASSERT_EQ(r.files("FD/NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg"}));

  r.tp.clock.advance(24 * 3600 * 1000);
  fs::remove(r.tp.posixPath("FD/NODES/KORVANE.LOG"));
  ASSERT_EQ(runProgram("/C", r.tp.platform), 0);
  EXPECT_EQ(r.files("FD/NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg"}));
  const std::string log = r.log();
  EXPECT_EQ(log.find("writing netmail"), std::string::npos) << log;
  EXPECT_NE(log.find("            changed to Boss,2:246/7\r\n"
                     "# 14:05:09  no netmail to 2:246/7: told on Fri 07 Mar 1997\r\n"),
            std::string::npos) << log;
  EXPECT_NE(log.find("            changed to Boss,2:246/100\r\n"
                     "# 14:05:09  no netmail to 2:246/100: told on Fri 07 Mar 1997\r\n"),
            std::string::npos) << log;

  writeFile(r.tp.posixPath("FD/NODES/POINTS.066"), kList + crlf({",2,Five_Two,Town,F2,49-246-51,9600,"}));
  ASSERT_EQ(runProgram("/C", r.tp.platform), 0);
  EXPECT_EQ(r.files("FD/NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg", "4.msg", "5.msg"}));
  EXPECT_NE(r.log().find("# 14:05:09  writing netmail to 2:246/100\r\n"), std::string::npos) << r.log();
}

// Five bosses named instead of addressed, two points each, all found in the
// nodelist as 2:246/1 ... 2:246/5; behind a longer list's points their Host
// lines stand in its last block, the last one in its last line.
const std::string kFiveBossesNodelist =
    crlf({"Zone,2,Europe,Somewhere,Zone_Op,49-1-1,9600,CM", "Host,246,Net_246,Town,Net_Op,49-246-0,9600,CM",
          ",1,Box_1,Town,Op_1,49-246-1,9600,", ",2,Box_2,Town,Op_2,49-246-2,9600,",
          ",3,Box_3,Town,Op_3,49-246-3,9600,", ",4,Box_4,Town,Op_4,49-246-4,9600,",
          ",5,Box_5,Town,Op_5,49-246-5,9600,"});

std::string fiveBosses(bool pointsFirst, bool lastLineAHost) {
  std::string list = ";A pointlist\r\n";
  if (pointsFirst) list += "Host,20099,9/9,Town,Op_9,49-999-9,9600,\r\n" + testing::pointLines(64 * 1024);
  for (int boss = 1; boss <= 5; ++boss) {
    const std::string n = std::to_string(boss);
    list += "Host,2000" + n + ",Box_" + n + ",Town,Op_" + n + ",49-246-" + n + ",9600,\r\n";
    if (boss == 5 && lastLineAHost) break;
    for (int point = 1; point <= 2; ++point) {
      list += "," + std::to_string(point) + ",P" + n + std::to_string(point) + ",Town,Op,49-246-" + n + "9,9600,\r\n";
    }
  }
  return list;
}

// A nightly run on an unchanged list tells each boss once, whatever the list's
// date; one changed byte, or the next day's file with the same bytes, is a new
// version told again. Wherever the memory went, no serial comes twice.
TEST(NetmailRun, EachBossOfEveryHostLineIsToldOncePerListContent) {
  struct Shape {
    const char* what;
    bool pointsFirst, lastLineAHost;
  };
  for (const Shape shape : {Shape{"a short list", false, false}, Shape{"Host lines in the last block", true, false},
                            Shape{"a Host line as the last line", true, true}}) {
    SCOPED_TRACE(shape.what);
    FrontDoorRun r;
    const fs::path list = r.tp.posixPath("FD/NODES/POINTS.066");
    const fs::path memory = r.tp.posixPath("FD/NODES/KORVANE.NET");
    writeFile(r.tp.posixPath("FD/NODES/NODELIST.122"), kFiveBossesNodelist);
    writeFile(list, fiveBosses(shape.pointsFirst, shape.lastLineAHost));
    std::unique_ptr<File> reader;
    struct Night {
      const char* what;
      std::function<void()> before;
      std::size_t told;  // reports written by the night's run
    };
    const Night nights[] = {
        {"the first", [] {}, 5},
        {"unchanged", [] {}, 0},
        {"touched", [&] { fs::last_write_time(list, fs::last_write_time(list) + std::chrono::hours(30)); }, 0},
        {"copied without its date", [&] {
           const std::string bytes = readFile(list);
           fs::remove(list);
           writeFile(list, bytes);
         }, 0},
        {"the memory locked by a reader", [&] {
           reader = r.tp.files.open("C:\\FD\\NODES\\KORVANE.NET", OpenMode::Binary, Share::DenyReadWrite);
         }, 0},
        {"one byte changed", [&] {
           reader.reset();
           std::string bytes = readFile(list);
           bytes[bytes.find("Op_1")] = 'o';
           writeFile(list, bytes);
         }, 5},
        {"the next day's list, the same bytes", [&] { fs::rename(list, r.tp.posixPath("FD/NODES/POINTS.067")); }, 5},
        {"the memory removed", [&] { fs::remove(memory); }, 5},
        {"the memory cut in its middle", [&] {
           const std::string bytes = readFile(memory);
           writeFile(memory, bytes.substr(0, bytes.size() / 2));
         }, 3},
        {"the memory a directory", [&] {
           fs::remove(memory);
           fs::create_directories(memory);
         }, 5},
        {"still a directory", [] {}, 5},
    };
    std::size_t messages = 0;
    for (const Night& night : nights) {
      SCOPED_TRACE(night.what);
      night.before();
      r.tp.clock.advance(24 * 3600 * 1000);
      ASSERT_EQ(runProgram("/C", r.tp.platform), 0) << r.log();
      messages += night.told;
      EXPECT_EQ(r.files("FD/NETMAIL").size(), messages);
    }
    std::set<std::string> serials;
    for (std::size_t n = 2; n < messages + 2; ++n) {
      const std::string message = readFile(r.tp.posixPath("FD/NETMAIL/" + std::to_string(n) + ".msg"));
      const auto at = message.find("MSGID: 2:345/600.7 ") + 19;
      EXPECT_TRUE(serials.insert(message.substr(at, message.find('\r', at) - at)).second) << n;
    }
    // The line says where the Host line stands, as an editor numbers it.
    const std::string bytes = readFile(r.tp.posixPath("FD/NODES/POINTS.067"));
    const auto hostLine = std::count(bytes.begin(), bytes.begin() + static_cast<long>(bytes.find("Host,20005")), '\n') + 1;
    EXPECT_NE(r.log().find("KORVANE.NET not written (access denied, or not a regular file): "
                           "the netmail to 2:246/5 on POINTS.067:" + std::to_string(hostLine) + " will be sent again"),
              std::string::npos) << r.log();
  }
}

// A missing netmail directory ends the conversion as other fatal file
// errors do; nothing is sent.
TEST(NetmailRun, AMissingNetmailDirectoryEndsTheConversion) {
  FrontDoorRun r;
  fs::remove_all(r.tp.posixPath("FD/NETMAIL"));
  runProgram("/C", r.tp.platform);
  const std::string log = r.log();
  EXPECT_EQ(log.find("writing netmail"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("- 14:05:09  have fun....\r\n")) << log;
  EXPECT_EQ(r.tp.console.beepCount(), 2);  // the lookup's and the end's
  EXPECT_EQ(r.files("FD/SEM"), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane
