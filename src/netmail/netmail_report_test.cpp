#include "netmail/netmail_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/log_file.h"
#include "core/run_end.h"
#include "netmail/netmail_message.h"
#include "support/forwarding_file_system.h"
#include "support/full_disk_file_system.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runErrorOf;
using testing::runFailureOf;
using testing::writeFile;

// A report after a hit, with a FrontDoor installation whose netmail and
// semaphore directories exist; the log open in the root.
struct NetmailReport : ::testing::Test {
  NetmailReport() {
    p.run.programTitle = testing::kProgramTitle;
    p.run.mailer = MailerKind::FrontDoor;
    p.settings.netmailOnError = "Y";
    p.mailer.netmailPath = "C:\\FD\\NETMAIL";
    p.mailer.semaphorePath = "C:\\FD\\SEM";
    p.mailer.systemAddresses = {"1:1/1", "2:345/600.7", "2:999/1", "3"};
    p.mailer.mainAddress = "1:1/1";
    fs::create_directories(tp.posixPath("FD/NETMAIL"));
    fs::create_directories(tp.posixPath("FD/SEM"));
    openLog(p, "KORVANE.LOG");
  }
  // Another wrong Host line of POINTS.066 whose boss the lookup found, with
  // the boss line's address, as the conversion hands it over: the first is
  // Host,20001,...
  FoundHostLine found(std::string_view bossLine) {
    hostLines_.push_back("Host,2000" + std::to_string(hostLines_.size() + 1) + ",Seven_Box,Town,Op_7,49-246-7,9600,");
    if (!list_) {
      writeFile(tp.posixPath("POINTS.066"), "Host,20001,Seven_Box,Town,Op_7,49-246-7,9600,\r\n");
      list_ = tp.files.open("POINTS.066", OpenMode::Binary, Share::DenyWrite);
    }
    return {hostLines_.back(), "POINTS.066", 17, *list_, bossLine.substr(bossLine.find(',') + 1)};
  }
  void report(const std::string& bossLine) { reportSegmentError(p, netmail, found(bossLine)); }
  // The same node on another platform (a file system that counts or
  // interferes): p's settings, its log handed over.
  std::unique_ptr<Program> sameNodeOn(Platform& platform) {
    closeLog(p);
    auto q = std::make_unique<Program>(platform);
    q->run = p.run;
    q->settings = p.settings;
    q->mailer = p.mailer;
    openLog(*q, "KORVANE.LOG");
    return q;
  }
  std::string status() { return tp.console.rowText(19).substr(5, 68); }
  std::string log() { return readFile(tp.posixPath("KORVANE.LOG")); }
  std::string message(int number) { return readFile(tp.posixPath("FD/NETMAIL/" + std::to_string(number) + ".msg")); }
  std::vector<std::string> files(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tp.posixPath(directory))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The MSGID line names the sender as it was passed.
  std::string sender(int number) {
    const std::string text = message(number);
    const auto start = text.find("\x01" "MSGID: ") + 8;
    return text.substr(start, text.find(' ', start) - start);
  }

  // Another run on the same node: the log passes to it.
  std::unique_ptr<Program> nextRun() {
    closeLog(p);
    if (previous_) closeLog(*previous_);
    auto next = std::make_unique<Program>(tp.platform);
    next->run = p.run;
    next->settings = p.settings;
    next->mailer = p.mailer;
    openLog(*next, "KORVANE.LOG");
    previous_ = next.get();
    return next;
  }

  testing::TestPlatform tp;
  Program p{tp.platform};
  std::shared_ptr<NetmailRun> netmail;  // p's run's reports

 private:
  Program* previous_ = nullptr;
  std::deque<std::string> hostLines_;
  std::unique_ptr<File> list_;
};

// The worked case: a node as boss, the point address of its zone as sender.
TEST_F(NetmailReport, AHitWritesOneMessageAndAsksTheMailerToRescan) {
  report("Boss,2:345/6");
  const std::string text = "Error at 2:345/6";
  EXPECT_EQ(status(), std::string(26, ' ') + text + std::string(26, ' '));
  EXPECT_EQ(tp.console.cell(19, 32).colour, 14);
  EXPECT_EQ(log(), "# 14:05:09  writing netmail to 2:345/6\r\n");
  EXPECT_EQ(files("FD/NETMAIL"), std::vector<std::string>{"2.msg"});
  const std::string written = message(2);
  const std::string kludgesAndText =
      "\x01" "INTL 2:345/6 2:345/600 \r"
      "\x01" "FMPT 7\r"
      "\x01" "MSGID: 2:345/600.7 2a1ea240\r"
      "\x01" "PID: " + testing::kProgramTitle + "\r"
      "\r\nWrong entry in your pointlist-segment,\r\n\r\nPlease fix it !\r\n"
      "\r\nHost line in POINTS.066:\r\n"
      "  Host,20001,Seven_Box,Town,Op_7,49-246-7,9600,\r\n"
      "Found in the nodelist as 2:345/6\r\n";
  ASSERT_EQ(written.size(), 190 + kludgesAndText.size() + 3);
  EXPECT_EQ(written.substr(190), kludgesAndText + std::string(1, '\0') + "\r\n");
  // destNode 6, origNode 600, cost, origNet 345, destNet 345, zones, destPoint 0, origPoint 7
  EXPECT_EQ(written.substr(166, 18), std::string("\x06\x00\x58\x02\x00\x00\x59\x01\x59\x01\x02\x00\x02\x00\x00\x00\x07\x00", 18));
  EXPECT_EQ(files("FD/SEM"), (std::vector<std::string>{"FDRESCAN.NOW", "FMRESCAN.NOW"}));
  EXPECT_EQ(fs::file_size(tp.posixPath("FD/SEM/FDRESCAN.NOW")), 0u);
}

TEST_F(NetmailReport, TheSenderIsChosenByTheBosssZone) {
  struct Step {
    std::string bossLine;
    std::string sender;
  };
  const Step steps[] = {
      {"Boss,3:1/1", "1:1/1"},            // no own address in zone 3 ("3" has no ":"): entry 1
      {"Boss,2:345/6", "2:345/600.7"},    // the first of zone 2
      {"Boss,3:1/1", "2:345/600.7"},      // no match: the sender chosen before stays
      {"Boss,1:5/5", "1:1/1"},
      {"Boss,22:1/1", "1:1/1"},           // "22:" is not "2:"
  };
  int number = 1;
  for (const Step& step : steps) {
    report(step.bossLine);
    EXPECT_EQ(sender(++number), step.sender) << step.bossLine;
  }
}

// An address the message cannot carry is sent to or from 0:0/0, and the
// log line and a later report see that.
TEST_F(NetmailReport, UnacceptableAddressesBecomeZero) {
  report("Boss,345/6");  // no zone: no sender chosen either
  EXPECT_TRUE(log().ends_with("# 14:05:09  writing netmail to 0:0/0\r\n")) << log();
  EXPECT_NE(message(2).find("\x01" "INTL 0:0/0 1:1/1 \r"), std::string::npos);

  p.mailer.systemAddresses = {"4:70000/1"};
  report("Boss,4:1/1");
  EXPECT_EQ(p.mailer.mainAddress, "0:0/0");
  EXPECT_NE(message(3).find("\x01" "INTL 4:1/1 0:0/0 \r"), std::string::npos);
  report("Boss,5:1/1");
  EXPECT_EQ(sender(4), "0:0/0");
}

TEST_F(NetmailReport, WithoutAMailerOrWithReportsOffOnlyTheStatusIsShown) {
  for (const bool mailer : {false, true}) {
    p.run.mailer = mailer ? MailerKind::FrontDoor : MailerKind::None;
    p.settings.netmailOnError = mailer ? "N" : "Y";
    report("Boss,2:345/6");
    EXPECT_EQ(status(), std::string(26, ' ') + "Error at 2:345/6" + std::string(26, ' '));
  }
  EXPECT_TRUE(files("FD/NETMAIL").empty());
  EXPECT_TRUE(files("FD/SEM").empty());
  EXPECT_EQ(log(), "");
}

// InterMail (IM set, FD not) rescans on its own semaphore besides the two.
TEST_F(NetmailReport, AnInterMailInstallationGetsItsRescanSemaphoreToo) {
  struct Case {
    bool frontDoor, interMail;
    std::vector<std::string> semaphores;
  };
  const Case cases[] = {
      {true, false, {"FDRESCAN.NOW", "FMRESCAN.NOW"}},
      {false, true, {"FDRESCAN.NOW", "FMRESCAN.NOW", "IMRESCAN.NOW"}},
      {true, true, {"FDRESCAN.NOW", "FMRESCAN.NOW"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(tp.posixPath("FD/SEM"));
    fs::create_directories(tp.posixPath("FD/SEM"));
    writeFile(tp.posixPath("FD/SEM/FMRESCAN.NOW"), "left over");
    // FD wins over IM.
    p.run.mailer = c.frontDoor ? MailerKind::FrontDoor : c.interMail ? MailerKind::InterMail : MailerKind::None;
    report("Boss,2:345/6");
    EXPECT_EQ(files("FD/SEM"), c.semaphores);
    EXPECT_EQ(fs::file_size(tp.posixPath("FD/SEM/FMRESCAN.NOW")), 0u);
  }
}

// A missing directory is an error of the handler armed at that moment.
TEST_F(NetmailReport, AMissingDirectoryIsARunError) {
  fs::remove_all(tp.posixPath("FD/SEM"));
  RunError failure = runFailureOf([&] { report("Boss,2:345/6"); });
  EXPECT_EQ(failure.number, 76);
  EXPECT_EQ(failure.file, "C:\\FD\\SEM\\FDRESCAN.NOW");
  fs::remove_all(tp.posixPath("FD/NETMAIL"));
  failure = runFailureOf([&] { report("Boss,2:345/6"); });
  EXPECT_EQ(failure.number, 76);
  EXPECT_EQ(failure.file, "C:\\FD\\NETMAIL\\3.$$$");  // the run wrote 2.msg
  netmail.reset();  // the next run
  failure = runFailureOf([&] { report("Boss,2:345/6"); });
  EXPECT_EQ(failure.number, 76);
  EXPECT_EQ(failure.file, "C:\\FD\\NETMAIL\\2.$$$");
}

// A disk that fills up while a report is written: the failure goes on to the
// armed handler, and no part of the message stays behind, neither under its
// number (where a tosser would send it, or no report would ever reuse the
// number) nor under its temporary name. One byte more and it is written whole.
TEST_F(NetmailReport, AFullDiskLeavesNoPartOfTheMessage) {
  std::string receiver = "2:345/6";
  std::string sender = "2:345/600.7";
  writeNetmailReport(p, netmail, receiver, sender);
  const std::string whole = message(2);
  closeLog(p);
  // Forgotten, the serial of message 2 is still in the directory: the next
  // message is alike but for the serial one above.
  fs::remove(tp.posixPath(kNetmailMemoryFile));
  for (const std::size_t room : {std::size_t{0}, std::size_t{190}, whole.size() - 1, whole.size()}) {
    SCOPED_TRACE(room);
    testing::FullDiskFileSystem full(tp.files, static_cast<std::int64_t>(room), "");
    Platform platform{full, tp.console, tp.keyboard, tp.clock, tp.environment};
    Program q(platform);
    q.run = p.run;
    q.mailer = p.mailer;
    std::shared_ptr<NetmailRun> reports;
    if (room < whole.size()) {
      EXPECT_EQ(runErrorOf([&] { writeNetmailReport(q, reports, receiver, sender); }), 61);
      EXPECT_EQ(files("FD/NETMAIL"), std::vector<std::string>{"2.msg"});
    } else {
      writeNetmailReport(q, reports, receiver, sender);
      EXPECT_EQ(files("FD/NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg"}));
      std::string next = whole;
      next.replace(next.find("2a1ea240"), 8, "2a1ea241");
      EXPECT_EQ(message(3), next);
    }
  }
}

std::string serialOf(const std::string& message) {
  const auto start = message.find("\x01" "MSGID: ");
  const auto serial = message.find(' ', start + 8) + 1;
  return message.substr(serial, message.find('\r', serial) - serial);
}

// The clock gives every report of one minute the same serial: each takes one
// above the last the node used, in this run and the next. Forgotten (the
// memory removed, damaged or cut), the serials of the node's reports still in
// the netmail directory are not used again, and the report still goes.
TEST_F(NetmailReport, EveryMessageHasASerialOfItsOwn) {
  std::vector<std::string> serials;
  const auto reportAndNote = [&](Program& run, std::shared_ptr<NetmailRun>& reports) {
    reportSegmentError(run, reports, found("Boss,2:345/6"));
    serials.push_back(serialOf(message(static_cast<int>(serials.size()) + 2)));
  };
  reportAndNote(p, netmail);
  reportAndNote(p, netmail);
  std::unique_ptr<Program> next = nextRun();
  std::shared_ptr<NetmailRun> nextReports;
  reportAndNote(*next, nextReports);
  tp.clock.advance(60 * 1000);  // a minute later: above the last one
  reportAndNote(*next, nextReports);
  EXPECT_EQ(serials, (std::vector<std::string>{"2a1ea240", "2a1ea241", "2a1ea242", "2a1ea280"}));
  EXPECT_TRUE(readFile(tp.posixPath(kNetmailMemoryFile)).starts_with("serial 2a1ea280\r\n"));

  struct Damage {
    std::string memory;  // none: removed
    std::string logged;
  };
  const Damage damages[] = {
      {"", ""},
      {"serial 2a1eax\r\n", "? 14:06:09  KORVANE.NET damaged, 1 line(s) not used\r\n"},
      {"serial 2a1ea2", "? 14:06:09  KORVANE.NET damaged, 1 line(s) not used\r\n"},  // cut: "2a1ea2" would be low
  };
  std::uint32_t expected = 0x2a1ea280;
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.memory);
    if (damage.memory.empty()) {
      fs::remove(tp.posixPath(kNetmailMemoryFile));
    } else {
      writeFile(tp.posixPath(kNetmailMemoryFile), damage.memory);
    }
    const std::size_t logged = log().size();
    next = nextRun();
    nextReports.reset();
    reportAndNote(*next, nextReports);
    EXPECT_EQ(serials.back(), serialText(++expected));
    EXPECT_TRUE(readFile(tp.posixPath(kNetmailMemoryFile)).starts_with("serial " + serials.back() + "\r\n"));
    EXPECT_EQ(log().substr(logged, damage.logged.size()), damage.logged) << log();
  }
}

// Serials the memory does not know, in messages of this node (from its
// program title) in the netmail directory, are never used again, whether the
// memory is missing, damaged or whole but behind; another program's messages,
// and files that are no message, do not count.
TEST_F(NetmailReport, SerialsInTheNetmailDirectoryAreNotUsedAgain) {
  const auto stored = [](std::string_view from, std::string_view serial) {
    std::string bytes(from);
    bytes.resize(190, '\0');
    return bytes + "\x01" "INTL 2:345/6 2:345/600 \r\x01" "MSGID: 2:345/600.7 " + std::string(serial) + "\r";
  };
  struct Case {
    const char* memory;  // nullptr: none
    const char* serial;
  };
  const Case cases[] = {
      {nullptr, "2a1ea400"},
      {"serial 2a1ea300\r\nserial 2a1ea3", "2a1ea400"},  // cut
      {"serial 2a1ea300\r\n", "2a1ea400"},  // whole, but behind the messages
      {"serial 2a1ea500\r\n", "2a1ea501"},  // ahead of them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory ? c.memory : "none");
    fs::remove_all(tp.posixPath("FD/NETMAIL"));
    fs::create_directories(tp.posixPath("FD/NETMAIL"));
    fs::remove(tp.posixPath(kNetmailMemoryFile));
    if (c.memory) writeFile(tp.posixPath(kNetmailMemoryFile), c.memory);
    writeFile(tp.posixPath("FD/NETMAIL/7.msg"), stored(testing::kProgramTitle, "2a1ea3ff"));
    writeFile(tp.posixPath("FD/NETMAIL/8.MSG"), stored(testing::kProgramTitle, "2a1ea3fe"));
    writeFile(tp.posixPath("FD/NETMAIL/9.msg"), stored("CrashMail II", "7fffffff"));
    writeFile(tp.posixPath("FD/NETMAIL/10.msg"), stored(testing::kProgramTitle, "7fffffff").substr(0, 200));
    writeFile(tp.posixPath("FD/NETMAIL/11.txt"), stored(testing::kProgramTitle, "7fffffff"));
    fs::create_directories(tp.posixPath("FD/NETMAIL/12.msg"));
    netmail.reset();  // the next run
    report("Boss,2:345/6");
    EXPECT_EQ(serialOf(message(13)), c.serial);
  }
}

// A directory of thousands of messages takes a while to look through: a stop
// request is heard at the next message, and nothing is written.
TEST_F(NetmailReport, AStopRequestIsHeardWhileTheDirectoryIsRead) {
  for (int n = 1; n <= 3000; ++n) writeFile(tp.posixPath("FD/NETMAIL/" + std::to_string(n) + ".msg"), "");
  struct Stopping : testing::ForwardingFileSystem {
    Stopping(FileSystem& files, int& stop) : ForwardingFileSystem(files), stop(stop) {}
    void readHeads(const std::string& directory, const std::vector<std::string>& names, std::size_t count,
                   const std::function<void(const std::string&, std::string_view)>& each) override {
      ForwardingFileSystem::readHeads(directory, names, count, [&](const std::string& name, std::string_view head) {
        if (++read == 100) stop = 15;
        each(name, head);
      });
    }
    int& stop;
    int read = 0;
  } stopping(tp.files, tp.stop.number);
  Platform platform{stopping, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
  const std::unique_ptr<Program> node = sameNodeOn(platform);
  std::shared_ptr<NetmailRun> reports;
  EXPECT_THROW(reportSegmentError(*node, reports, found("Boss,2:345/6")), StopRun);
  EXPECT_EQ(stopping.read, 100);
  EXPECT_EQ(node->run.end.exitCode, 143);
  EXPECT_EQ(files("FD/NETMAIL").size(), 3000u);
}

// A memory that cannot be written is said in the log and on stderr, with the
// reason, where the Host line stands and that the report will be sent again;
// the report is written all the same, no temporary file stays, and the run
// goes on.
TEST_F(NetmailReport, AMemoryThatCannotBeWrittenStopsNoReport) {
  struct Case {
    const char* what;
    std::function<void(testing::TestPlatform&)> prepare;
    int failing;  // the error the memory's new file meets; 0: none injected
    std::string reason;
  };
  const Case cases[] = {
      {"a directory of its name", [](testing::TestPlatform& tp) { fs::create_directories(tp.posixPath(kNetmailMemoryFile)); },
       0, "access denied, or not a regular file"},
      {"a full disk", [](testing::TestPlatform&) {}, kDiskFull, "the disk is full"},
      {"no descriptor left", [](testing::TestPlatform&) {}, kTooManyFiles, "too many open files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tp.posixPath(kNetmailMemoryFile));
    fs::remove_all(tp.posixPath("FD/NETMAIL"));
    fs::create_directories(tp.posixPath("FD/NETMAIL"));
    fs::remove(tp.posixPath("KORVANE.LOG"));
    c.prepare(tp);
    struct Failing : testing::ForwardingFileSystem {
      Failing(FileSystem& files, int number) : ForwardingFileSystem(files), number(number) {}
      std::unique_ptr<NewFile> createFile(const std::string& path) override {
        if (number != 0 && path.ends_with("KORVANE.NE$")) throw RunError{number, path};
        return ForwardingFileSystem::createFile(path);
      }
      int number;
    } failing(tp.files, c.failing);
    Platform platform{failing, tp.console, tp.keyboard, tp.clock, tp.environment};
    const std::unique_ptr<Program> node = sameNodeOn(platform);
    std::shared_ptr<NetmailRun> reports;
    reportSegmentError(*node, reports, found("Boss,2:345/6"));
    EXPECT_EQ(files("FD/NETMAIL"), std::vector<std::string>{"2.msg"});
    const std::string said =
        "KORVANE.NET not written (" + c.reason + "): the netmail to 2:345/6 on POINTS.066:17 will be sent again";
    EXPECT_EQ(log(), "? 14:05:09  " + said + "\r\n# 14:05:09  writing netmail to 2:345/6\r\n");
    EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{said});
    tp.display.errorLines.clear();
    EXPECT_EQ(files("FD/SEM"), (std::vector<std::string>{"FDRESCAN.NOW", "FMRESCAN.NOW"}));
    EXPECT_FALSE(fs::exists(tp.posixPath("KORVANE.NE$")));
  }
}

// A report in place is remembered even where the run ends right after its
// rename (no descriptor left to flush the directory): the next run does not
// send it again. One that failed before its rename is not remembered.
TEST_F(NetmailReport, AReportInPlaceIsRememberedWhateverEndsTheRunAfterIt) {
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed);
    fs::remove_all(tp.posixPath("FD/NETMAIL"));
    fs::create_directories(tp.posixPath("FD/NETMAIL"));
    fs::remove(tp.posixPath(kNetmailMemoryFile));
    struct Failing : testing::ForwardingFileSystem {
      Failing(FileSystem& files, bool renamed) : ForwardingFileSystem(files), renamed(renamed) {}
      bool moveNewFileToNewName(NewFile& file, const std::string& to) override {
        if (renamed) ForwardingFileSystem::moveNewFileToNewName(file, to);
        throw RunError{kTooManyFiles, to};
      }
      bool renamed;
    } failing(tp.files, renamed);
    Platform platform{failing, tp.console, tp.keyboard, tp.clock, tp.environment};
    std::unique_ptr<Program> node = sameNodeOn(platform);
    std::shared_ptr<NetmailRun> reports;
    const FoundHostLine wrong = found("Boss,2:345/6");
    EXPECT_EQ(runErrorOf([&] { reportSegmentError(*node, reports, wrong); }), kTooManyFiles);
    EXPECT_EQ(files("FD/NETMAIL"), renamed ? std::vector<std::string>{"2.msg"} : std::vector<std::string>{});

    node.reset();
    node = sameNodeOn(tp.platform);  // the next run
    reports.reset();
    reportSegmentError(*node, reports, wrong);
    EXPECT_EQ(files("FD/NETMAIL").size(), 1u);
    EXPECT_EQ(log().ends_with("writing netmail to 2:345/6\r\n"), !renamed) << log();
  }
}

// Another program reading the memory, with a claim that denies others, can
// neither keep it from being read nor from being replaced.
TEST_F(NetmailReport, AReaderOfTheMemoryCannotSwitchItOff) {
  writeFile(tp.posixPath(kNetmailMemoryFile), "serial 2a1ea2ff\r\n");
  const std::unique_ptr<File> reader =
      tp.files.open(kNetmailMemoryFile, OpenMode::Binary, Share::DenyReadWrite, Access::Read);
  report("Boss,2:345/6");
  EXPECT_EQ(serialOf(message(2)), "2a1ea300");
  EXPECT_TRUE(readFile(tp.posixPath(kNetmailMemoryFile)).starts_with("serial 2a1ea300\r\n"));
  EXPECT_EQ(log(), "# 14:05:09  writing netmail to 2:345/6\r\n");
  reader->close();
}

// Run as root, a memory someone else could have written is not read (a
// log line says why) and is replaced, not taken over.
TEST_F(NetmailReport, RunAsRootAMemoryOfAnotherUserIsNotRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  writeFile(tp.posixPath(kNetmailMemoryFile), "serial 2a1ea2ff\r\n");
  fs::permissions(tp.posixPath(kNetmailMemoryFile), fs::perms(0644));
  ASSERT_EQ(::chown(tp.posixPath(kNetmailMemoryFile).c_str(), 65534, 65534), 0);
  report("Boss,2:345/6");
  EXPECT_EQ(serialOf(message(2)), "2a1ea240");
  EXPECT_NE(log().find("? 14:05:09  KORVANE.NET not used: "), std::string::npos) << log();
  struct stat status;
  ASSERT_EQ(::stat(tp.posixPath(kNetmailMemoryFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_TRUE(readFile(tp.posixPath(kNetmailMemoryFile)).starts_with("serial 2a1ea240\r\n"));
}

// The directory is read once per run, however many messages it holds and
// however many reports follow; what the run wrote is known without a look.
TEST_F(NetmailReport, ABusyDirectoryIsReadOncePerRun) {
  for (int n = 1; n <= 3000; ++n) writeFile(tp.posixPath("FD/NETMAIL/" + std::to_string(n) + ".msg"), "");
  struct Counting : testing::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::vector<ListedEntry> listEntries(const std::string& directory) override {
      ++listings;
      return ForwardingFileSystem::listEntries(directory);
    }
    bool entryExists(const std::string& path) override {
      if (path.find("NETMAIL") != std::string::npos) ++tests;
      return ForwardingFileSystem::entryExists(path);
    }
    int listings = 0;
    int tests = 0;
  } counting(tp.files);
  Platform platform{counting, tp.console, tp.keyboard, tp.clock, tp.environment};
  const std::unique_ptr<Program> node = sameNodeOn(platform);
  Program& q = *node;
  std::shared_ptr<NetmailRun> reports;
  for (int i = 0; i < 3; ++i) {
    reportSegmentError(q, reports, found("Boss,2:345/6"));
  }
  EXPECT_EQ(counting.listings, 1);
  EXPECT_EQ(counting.tests, 0);
  EXPECT_EQ(files("FD/NETMAIL").size(), 3003u);
  for (const int n : {3001, 3002, 3003}) EXPECT_EQ(serialOf(message(n)).size(), 8u) << n;
}

// A message another program gives the number between the search and the
// rename stays as it is; the report takes the next free number.
TEST_F(NetmailReport, AMessageCreatedMeanwhileIsNotReplaced) {
  struct Meanwhile : testing::ForwardingFileSystem {
    Meanwhile(FileSystem& files, testing::TestPlatform& tp) : ForwardingFileSystem(files), tp(tp) {}
    bool moveNewFileToNewName(NewFile& file, const std::string& to) override {
      if (others-- > 0) writeFile(tp.posixPath("FD/NETMAIL/" + std::to_string(++other) + ".msg"), "the tosser's");
      return ForwardingFileSystem::moveNewFileToNewName(file, to);
    }
    testing::TestPlatform& tp;
    int others = 2;
    int other = 1;
  } meanwhile(tp.files, tp);
  Platform platform{meanwhile, tp.console, tp.keyboard, tp.clock, tp.environment};
  const std::unique_ptr<Program> node = sameNodeOn(platform);
  Program& q = *node;
  std::shared_ptr<NetmailRun> reports;
  reportSegmentError(q, reports, found("Boss,2:345/6"));
  EXPECT_EQ(files("FD/NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg", "4.msg"}));
  EXPECT_EQ(readFile(tp.posixPath("FD/NETMAIL/2.msg")), "the tosser's");
  EXPECT_EQ(readFile(tp.posixPath("FD/NETMAIL/3.msg")), "the tosser's");
  EXPECT_NE(message(4).find("Please fix it !"), std::string::npos);
}

// A report a killed run left (N.$$$) holds its number for a day: older, it
// is removed and the number used.
TEST_F(NetmailReport, AReportLeftByAKilledRunHoldsItsNumberForADay) {
  for (const int hours : {23, 25}) {
    SCOPED_TRACE(hours);
    fs::remove_all(tp.posixPath("FD/NETMAIL"));
    writeFile(tp.posixPath("FD/NETMAIL/2.$$$"), "half a mess");
    fs::last_write_time(tp.posixPath("FD/NETMAIL/2.$$$"),
                        fs::file_time_type::clock::now() - std::chrono::hours(hours));
    netmail.reset();  // as in the next run
    report("Boss,2:345/6");
    if (hours < 24) {
      EXPECT_EQ(files("FD/NETMAIL"), (std::vector<std::string>{"2.$$$", "3.msg"}));
    } else {
      EXPECT_EQ(files("FD/NETMAIL"), std::vector<std::string>{"2.msg"});
      EXPECT_NE(message(2).find("Please fix it !"), std::string::npos);
    }
  }
}

// No number to write under: the log (and stderr, where nobody watches) says
// that no report was written, and nothing is made.
TEST_F(NetmailReport, WithoutAFreeNumberTheLogSaysNoReportWasWritten) {
  for (int n = 100; n <= 10100; n += 100) writeFile(tp.posixPath("FD/NETMAIL/" + std::to_string(n) + ".msg"), "");
  report("Boss,2:345/6");
  EXPECT_EQ(log(),
            "? 14:05:09  no netmail to 2:345/6: no free message number in C:\\FD\\NETMAIL, no report written\r\n");
  EXPECT_EQ(files("FD/NETMAIL").size(), 101u);
  EXPECT_TRUE(files("FD/SEM").empty());
}

}  // namespace
}  // namespace korvane
