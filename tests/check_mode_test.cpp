// korvane --check in-process: the files named or the rows of the record, one
// line per fault in the form compilers use, a summary per list, the exit code;
// the same texts as the run, and nothing written.

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_echo.h"
#include "driver/check_mode.h"
#include "support/conversion_fixture.h"
#include "conversion/list_line_reader.h"
#include "support/directory_snapshot.h"
#include "support/forwarding_file_system.h"
#include "support/mailer_file.h"
#include "support/node_run.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::NodeRun;
using testing::pointLine;
using testing::pointLines;

namespace fs = std::filesystem;

// A check in the root of a node directory, as `korvane --check ARGUMENTS`.
struct Check {
  explicit Check(NodeRun& node) : node(node) {}
  int run(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), "--check");
    out.str("");
    errors.str("");
    return runCheck(arguments, node.tp.platform, out, errors);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  NodeRun& node;
  std::ostringstream out;
  std::ostringstream errors;
};

// A 3D list with every kind of fault a line can have, each on a known line.
const std::string kFaultyList = crlf({
    ";A list with faults",                               // 1
    "Zone,2,Europe",                                     // 2
    "Host,31000,2403/27,Town,Joe,49-1-2,9600,XA",        // 3
    ",1,Sys,Town,Name,49-1-3,9600,XA",                   // 4
    ",2,Sys2,Town,Name,49-1-4",                          // 5 no comma after the phone
    ",3,Sys3,Town,Name,49-1-5,9600",                     // 6 no comma after the speed
    ",4,Sys4,Town",                                      // 7 too few fields: would end the run
    "Host,31001,2:2403/28,Town,Joe,49-1-6,9600,",        // 8 a zone in the address
    ",1,P,T,N,49-1-7,9600,",                             // 9
    "Host,31002,Some_BBS,Town,Joe,7-095-6,9600,",        // 10 a name instead of the address
    ",1,P,T,N,7-095-6,9600,",                            // 11
    "Host,31003,2403/29",                                // 12 no comma after the address
    ",1,Point_System,Town,Name,49-1-10,9600,",           // 13
    "Zone,3",                                            // 14 no comma after the zone
    "Host,31004,2403/30,Town,Joe,49-1-8,9600,",          // 15
    ",1,P,T,N,49-1-9,9600,",                             // 16
});

TEST(CheckMode, NamesEveryFaultOfAListByItsLineInOnePass) {
  NodeRun node(testing::runSettings());
  node.write("POINTS24.345", kFaultyList);
  Check check(node);
  EXPECT_EQ(check.run({"POINTS24.345"}), 1);
  EXPECT_EQ(check.lines(), (std::vector<std::string>{
                               "POINTS24.345:5: wrong pointentry (missing phone# or komma), stripped (2:Sys2)",
                               "POINTS24.345:6: wrong pointentry (missing komma), stripped",
                               "POINTS24.345:7: illegal function call",
                               "POINTS24.345:8: wrong hostentry, fixed (2:2403/28)",
                               "POINTS24.345:10: Host line names a system (Some_BBS); no reference nodelist to "
                               "look it up in: the host would be cancelled",
                               "POINTS24.345:12: illegal function call",
                               "POINTS24.345:14: illegal function call",
                               "POINTS24.345: 3D list, 3 bosses, 4 points, 7 faults",
                           }));
  EXPECT_EQ(check.errors.str(), "");
}

TEST(CheckMode, ACleanListGivesItsSummaryAndExitCodeZero) {
  NodeRun node(testing::runSettings());
  node.write("POINTS24.345", testing::kSampleList);
  node.write("OTHER.LST", crlf({"Host,1,1/1,T,S,9,300,", ",1,P,T,N,9,300,"}));
  Check check(node);
  EXPECT_EQ(check.run({"POINTS24.345", "OTHER.LST"}), 1);  // the sample names a host
  check.node.write("POINTS24.345", crlf({"Host,1,123/45,T,S,9,300,", ",1,P,T,N,9,300,", ",2,Q,T,N,8,300,"}));
  EXPECT_EQ(check.run({"POINTS24.345", "OTHER.LST"}), 0);
  EXPECT_EQ(check.lines(), (std::vector<std::string>{"POINTS24.345: 3D list, 1 boss, 2 points, 0 faults",
                                                     "OTHER.LST: 3D list, 1 boss, 1 point, 0 faults"}));
}

// Lists kept by hand, as the run reads them: the last line ends at the end of
// the file, a Ctrl-Z ends the text, and an address that is no net/node of two
// 16-bit numbers is a name.
TEST(CheckMode, ReadsListsKeptByHandAsTheRunDoes) {
  NodeRun node(testing::runSettings());
  node.write("NOEND.LST", "Host,1,1/1,T,S,9,300,\r\n,1,Point,Town,Name,8,300,\r\n,2,Sys2,Town,Name,49-1-4");
  node.write("CTRLZ.LST", "Host,1,1/1,T,S,9,300,\r\n,1,Point,Town,Name,8,300,\r\n\x1a,2,Sys2,Town,Name,49-1-4\r\n");
  node.write("WIDE.LST", crlf({"Host,1,65535/0,T,S,9,300,", ",1,P,T,N,8,300,", "Host,2,65536/1,T,S,9,300,"}));
  Check check(node);
  EXPECT_EQ(check.run({"NOEND.LST", "CTRLZ.LST", "WIDE.LST"}), 1);
  EXPECT_EQ(check.lines(), (std::vector<std::string>{
                               "NOEND.LST:3: wrong pointentry (missing phone# or komma), stripped (2:Sys2)",
                               "NOEND.LST: 3D list, 1 boss, 1 point, 1 fault",
                               "CTRLZ.LST: 3D list, 1 boss, 1 point, 0 faults",
                               "WIDE.LST:3: Host line names a system (65536/1); no reference nodelist to look it "
                               "up in: the host would be cancelled",
                               "WIDE.LST: 3D list, 1 boss, 1 point, 1 fault",
                           }));
}

// A line the run ends on because the block holds no end for it: reported
// once, however many blocks it spans, and the check goes on with the line
// after it, counting lines as an editor does.
TEST(CheckMode, GoesOnAfterALineTooLongForItsBlock) {
  struct Case {
    const char* what;
    std::string head;  // the lines before the long one
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {"400 characters across a block's end", "Host,1,1/1,T,S,9,300,\r\n" + pointLines(7900 - 23), 400},
      {"100 KB, twelve blocks", crlf({"Host,1,1/1,T,S,9,300,", ",1,P,T,N,8,300,"}), 100 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeRun node(testing::runSettings());
    const auto headLines = std::count(c.head.begin(), c.head.end(), '\n');
    node.write("LONG.LST", c.head + pointLine(c.length) + "\r\n" + crlf({",2,Sys2,Town,Name,49-1-4", ",3,P,T,N,7,300,"}));
    Check check(node);
    EXPECT_EQ(check.run({"LONG.LST"}), 1);
    const std::string at = "LONG.LST:" + std::to_string(headLines + 1);
    const std::string after = "LONG.LST:" + std::to_string(headLines + 2);
    EXPECT_EQ(check.lines(), (std::vector<std::string>{
                                 at + ": illegal function call",
                                 after + ": wrong pointentry (missing phone# or komma), stripped (2:Sys2)",
                                 "LONG.LST: 3D list, 1 boss, " + std::to_string(headLines) + " points, 2 faults",
                             }));
  }
}

// A line with more than one fault is one faulty line, its texts together; a
// point line before the first Host line of its list is a fault (the run adds
// it to the last boss of the list before), and is read on as the run reads it.
TEST(CheckMode, OneFaultPerLineAndNoPointBeforeTheFirstHost) {
  NodeRun node(testing::runSettings());
  node.write("POINTS24.345", crlf({";head", ",1,Early,T,N,8,300,", "Zone,2,Europe", ",2,Early2,T",
                                   "Host,1,2:3:1/2,T,S,9,300,", ",1,Point_System,Town,Name,8,300,",
                                   "Host,2,2:Some_BBS,T,S,9,300,", ",1,Q,T,N,8,300,"}));
  Check check(node);
  EXPECT_EQ(check.run({"POINTS24.345"}), 1);
  EXPECT_EQ(check.lines(), (std::vector<std::string>{
                               "POINTS24.345:2: point line before the first Host line of the list",
                               "POINTS24.345:4: point line before the first Host line of the list; illegal "
                               "function call",
                               "POINTS24.345:5: wrong hostentry, fixed (2:3:1/2)",
                               "POINTS24.345:7: wrong hostentry, fixed (2:Some_BBS); Host line names a system "
                               "(Some_BBS); no reference nodelist to look it up in: the host would be cancelled",
                               "POINTS24.345: 3D list, 1 boss, 1 point, 4 faults",
                           }));
}

TEST(CheckMode, AFourDListIsCountedAsTheIncludeCopiesIt) {
  NodeRun node(testing::runSettings());
  node.write("POINTS4D.TXT", crlf({";a 4D list", "Boss,2:345/6", ",1,P,T,N,1,9600,", "", " indented", "abc",
                                   std::string(70000, 'x'), "Boss,2:345/7", ",1,Q,T,N,2,9600,"}));
  Check check(node);
  EXPECT_EQ(check.run({"./POINTS4D.TXT"}), 1);
  EXPECT_EQ(check.lines(), (std::vector<std::string>{
                               "./POINTS4D.TXT:7: line longer than 65536 characters skipped in ./POINTS4D.TXT",
                               "./POINTS4D.TXT: 4D list, 2 bosses, 2 points, 1 fault",
                           }));
}

TEST(CheckMode, AHostNamedInsteadOfAddressedIsLookedUpInTheNodelistGiven) {
  NodeRun node(testing::runSettings());
  node.write("NODELIST.123", crlf({"Zone,2,Europe,Sys,Op,-Unpublished-,9600,", "Host,5020,Moscow,T,O,7-095-1,9600,",
                                   ",6,Some_BBS,T,O,7-095-6,9600,"}));
  node.write("POINTS24.345", crlf({"Host,31002,Some_BBS,Town,Joe,7-095-6,9600,", ",1,P,T,N,7-095-6,9600,",
                                   "Host,31003,Gone_BBS,Town,Ann,7-095-9,9600,", ",1,Q,T,N,7-095-9,9600,",
                                   "Host,31004,Hidden_BBS,Town,Bob,-Unpublished-,9600,"}));
  Check check(node);
  EXPECT_EQ(check.run({"--nodelist", "NODELIST.123", "POINTS24.345"}), 1);
  EXPECT_EQ(check.lines(), (std::vector<std::string>{
                               "POINTS24.345:1: Host line names a system (Some_BBS); phone 7-095-6 found as "
                               "2:5020/6 in NODELIST.123",
                               "POINTS24.345:3: Host line names a system (Gone_BBS); phone 7-095-9 not found: "
                               "the host would be cancelled",
                               "POINTS24.345:5: Host line names a system (Hidden_BBS); phone -Unpublished- not "
                               "found: the host would be cancelled",
                               "POINTS24.345: 3D list, 1 boss, 1 point, 3 faults",
                           }));
}

// Without files the rows of the record: the newest list of each, with its
// mark, zone and reference nodelist; a list that is missing cannot be checked.
TEST(CheckMode, WithoutFilesChecksTheNewestListOfEveryRowOfTheRecord) {
  Settings settings = testing::twoRowSettings();
  settings.nodelistLookup = "Y";
  settings.pointlistTable[0].referenceZone = "21";
  settings.pointlistTable[2] = {"MISSING", "NODELIST", "2", "3"};
  settings.pointlistTable[3] = {"TURNS4D", "NODELIST", "2", "3"};
  NodeRun node(settings);
  node.write("POINTS24.001", crlf({",1,old,T,N"}));
  node.write("POINTS24.345", crlf({"Host,1,Some_BBS,T,S,7-095-6,300,", ",1,P,T,N,8,300,"}));
  node.write("NODELIST.099", crlf({"Zone,21,Z,T,O,1,9600,", ",6,Some_BBS,T,O,7-095-6,9600,"}));
  node.write("POINTS4D.TXT", crlf({"Boss,21:1/1", ",1,P,T,N,1,9600,"}));
  node.write("TURNS4D.010", crlf({";3D?", "Boss,2:1/2", ",1,P,T,N,1,9600,"}));
  Check check(node);
  EXPECT_EQ(check.run(), 2);
  EXPECT_EQ(check.lines(), (std::vector<std::string>{
                               "POINTS24.345:1: Host line names a system (Some_BBS); phone 7-095-6 found as "
                               "21:21/6 in NODELIST.099",
                               "POINTS24.345: 3D list, 1 boss, 1 point, 1 fault",
                               "POINTS4D.TXT: 4D list, 1 boss, 1 point, 0 faults",
                               "TURNS4D.010:2: including TURNS4D configured as 3D, really is 4D",
                               "TURNS4D.010: 4D list, 1 boss, 1 point, 1 fault",
                           }));
  EXPECT_EQ(check.errors.str(),
            "korvane: Error: MISSING not available ! [sought in C:\\ is " + node.tp.root.path().string() + "]\n");
}

// The rows' lists are looked for where a run looks: in the record's nodelist
// directory, on the run's drives, not beside the record; a directory the run
// could not enter is said with where it was looked for.
TEST(CheckMode, WithoutFilesLooksInTheRecordsNodelistDirectory) {
  struct Case {
    const char* what;
    std::string nodelistPath;
    int exitCode;
    std::vector<std::string> lines;
    std::string errors;  // "@" stands for the node directory
  };
  const std::vector<std::string> found = {
      "POINTS24.345:1: Host line names a system (Some_BBS); phone 7-095-6 found as 21:21/6 in NODELIST.099",
      "POINTS24.345: 3D list, 1 boss, 1 point, 1 fault"};
  const std::vector<Case> cases = {
      {"absolute", "C:\\NODES", 1, found, ""},
      {"relative to the record's directory", "NODES", 1, found, ""},
      {"missing", "C:\\NONE", 2, {},
       "korvane: the record's nodelist directory: path not found (C:\\NONE) [C:\\NONE is @/NONE]\n"},
      {"on no drive", "Q:\\NL", 2, {},
       "korvane: the record's nodelist directory: device not available: Q:\\NL [drive Q: is not in KORVANE_DRIVES "
       "(C=@)]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = testing::oneRowSettings();
    settings.nodelistLookup = "Y";
    settings.nodelistPath = c.nodelistPath;
    settings.pointlistTable[0].referenceZone = "21";
    NodeRun node(settings);
    node.write("POINTS24.346", kFaultyList);  // beside the record: not the row's
    node.write("NODES/POINTS24.345", crlf({"Host,1,Some_BBS,T,S,7-095-6,300,", ",1,P,T,N,8,300,"}));
    node.write("NODES/NODELIST.099", crlf({"Zone,21,Z,T,O,1,9600,", ",6,Some_BBS,T,O,7-095-6,9600,"}));
    Check check(node);
    EXPECT_EQ(check.run(), c.exitCode);
    EXPECT_EQ(check.lines(), c.lines);
    EXPECT_EQ(check.errors.str(), testing::withHostDirectory(c.errors, node.tp.root.path()));
  }
}

// The record is found as a run started here finds it: in the nodelist
// directory a mailer file or the mailer's configuration names, else here.
TEST(CheckMode, FindsTheRecordAsARunDoes) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
  };
  const std::vector<Case> cases = {
      {"a mailer file", {{"KORVANE_MAILER", "mailer.txt"}}},
      {"FrontDoor", {{"FD", "C:\\FD"}, {"TASK", "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeRun node(testing::oneRowSettings());
    std::filesystem::remove(node.tp.posixPath("setup0.kr"));
    node.write("NODES/setup0.kr", buildConfigRecord(testing::oneRowSettings()));
    node.write("NODES/setup3.kr", buildConfigRecord(testing::oneRowSettings()));
    node.write("NODES/POINTS24.345", crlf({"Host,1,1/1,T,S,9,300,", ",1,Point_System,Town,Name,8,300"}));
    node.write("mailer.txt", "Netmail C:\\NODES\nNodelist C:\\NODES\nAddress 2:5020/1\n");
    node.write("FD/setup.fd", testing::MailerFileBuilder().nodelist("C:\\NODES").sysop("Joe").bytes());
    node.tp.environment.values = c.environment;
    Check check(node);
    EXPECT_EQ(check.run(), 1) << check.errors.str();
    EXPECT_EQ(check.lines(), (std::vector<std::string>{"POINTS24.345:2: wrong pointentry (missing komma), stripped",
                                                       "POINTS24.345: 3D list, 1 boss, 1 point, 1 fault"}));
    EXPECT_EQ(check.errors.str(), "");
  }
}

// What the run logs about a list's lines, the check reports at those lines:
// one reader and one set of rules.
TEST(CheckMode, ReportsTheTextsTheRunLogs) {
  NodeRun node(testing::oneRowSettings());
  std::string list = kFaultyList;
  for (const char* ending : {",4,Sys4,Town\r\n", "Host,31003,2403/29\r\n", "Zone,3\r\n"}) {
    list.erase(list.find(ending), std::string(ending).size());  // the run would end there
  }
  list.erase(list.find("Host,31002"));  // a named host is logged in other words
  node.write("POINTS24.345", list);
  Check check(node);
  EXPECT_EQ(check.run(), 1);
  ASSERT_EQ(node.run(), 0);
  std::vector<std::string> logged;
  std::istringstream log(node.read("KORVANE.LOG"));
  for (std::string line; std::getline(log, line);) {
    if (line.starts_with("?")) logged.push_back(errorLineText(line.substr(0, line.size() - 1)));
  }
  std::vector<std::string> reported = check.lines();
  reported.pop_back();  // the summary
  for (std::string& line : reported) line.erase(0, line.find(": ") + 2);
  EXPECT_EQ(reported, logged);
  EXPECT_EQ(logged.size(), 3u);
}

TEST(CheckMode, WritesNothingWhateverMailerTheEnvironmentNames) {
  Settings settings = testing::oneRowSettings();
  settings.nodelistLookup = "Y";
  settings.netmailOnError = "Y";
  NodeRun node(settings);
  node.write("POINTS24.345", kFaultyList);
  node.write("NODELIST.123", crlf({",6,Some_BBS,T,O,7-095-6,9600,"}));
  node.write("FD/setup.fd", testing::MailerFileBuilder().nodelist("C:\\").sysop("Joe").bytes());
  node.write("mailer.txt", "Netmail C:\\NETMAIL\nNodelist C:\\\nAddress 2:5020/1\n");
  node.tp.environment.values = {{"FD", "C:\\FD"}, {"IM", "C:\\FD"}, {"KORVANE_MAILER", "mailer.txt"}};
  const auto before = testing::directorySnapshot(node.tp.root.path());
  Check check(node);
  EXPECT_EQ(check.run(), 1);
  EXPECT_EQ(check.run({"POINTS24.345", "--nodelist", "NODELIST.123"}), 1);
  EXPECT_EQ(testing::directorySnapshot(node.tp.root.path()), before);
  EXPECT_TRUE(node.tp.display.lines.empty());
  EXPECT_TRUE(node.tp.display.errorLines.empty());
}

TEST(CheckMode, UsageErrorsAndFilesThatCannotBeReadGiveExitCodeTwo) {
  NodeRun node(testing::runSettings());
  node.write("POINTS24.345", crlf({"Host,1,1/1,T,S,9,300,"}));
  fs::create_directory(node.tp.posixPath("ADIR"));
  node.write("BIG.LST", "");
  fs::resize_file(node.tp.posixPath("BIG.LST"), kLargestList + 1);
  Check check(node);
  struct Case {
    std::vector<std::string> arguments;
    std::string errors;
  };
  const std::string usage = std::string(kCheckUsage) + "\n";
  for (const Case& c : std::vector<Case>{
           {{"--nodelist"}, usage},
           {{"POINTS24.345", "--nodelist"}, usage},
           {{"--nodelist", "NODELIST.123", "POINTS24.345"}, "korvane: NODELIST.123 does not exist\n"},
           {{"--nodelist", "POINTS24.345"}, usage},
           {{"--nodelist", "A", "--nodelist", "B", "POINTS24.345"}, usage},
           {{"--version", "POINTS24.345"}, usage},
           {{"POINTS24.345", "NOSUCH.LST"}, "korvane: NOSUCH.LST does not exist\n"},
           {{"ADIR"}, "korvane: file-access-error (ADIR) [Is a directory]\n"},
           {{"BIG.LST"}, "korvane: BIG.LST too large (268435457 bytes, more than the 268435456 a list may have)\n"},
       }) {
    EXPECT_EQ(check.run(c.arguments), 2) << c.arguments.front();
    EXPECT_EQ(check.errors.str(), c.errors) << c.arguments.front();
  }
  fs::remove(node.tp.posixPath("setup0.kr"));
  EXPECT_EQ(check.run(), 2);
  EXPECT_TRUE(check.errors.str().starts_with("korvane: no configuration file: neither setup0.kr nor setup.kr"));
}

// A search for a row's list that the system fails (no descriptor left, say)
// is a list the check cannot read, not a missing one.
TEST(CheckMode, ASearchTheSystemFailsIsAFileThatCannotBeRead) {
  NodeRun node(testing::oneRowSettings());
  struct FailingSearch : testing::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::vector<std::string> findAll(const std::string& pattern) override {
      throw RunError{kTooManyFiles, pattern};
    }
  } files(node.tp.files);
  Platform platform{files, node.tp.console, node.tp.keyboard, node.tp.clock, node.tp.environment};
  std::ostringstream out, errors;
  EXPECT_EQ(runCheck({"--check"}, platform, out, errors), 2);
  EXPECT_EQ(errors.str(), "korvane: too many opened files  (POINTS24.?\?\?)\n");
}

}  // namespace
}  // namespace korvane
