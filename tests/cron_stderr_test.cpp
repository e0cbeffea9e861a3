// The built program as cron starts it: environment cleared, stdin the null
// device, stdout and stderr pipes. Cron mails stderr, so each error line of
// the log goes there (at most 20, then how many more the log holds), a run
// that ends with another code than 0 says why there, and a clean run writes
// nothing there; stdout keeps its plain lines.

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "platform/files/posix_file_system.h"
#include "support/binary_node.h"
#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/required_tool.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::BinaryNode;
using testing::crlf;
using testing::TempDirectory;
using testing::writeFile;

namespace fs = std::filesystem;

constexpr testing::Tool kSetpriv{"setpriv", "util-linux"};

const std::string kHost = "Host,20001,123/45,Town,Jane_Boss,49-30-1234567,9600,";
const std::string kGoodPoint = ",1,Jane_Point,Town,Joe_Point,49-30-1234567,9600,";
// A point line that ends with its speed: logged, completed and converted;
// stderr names its list and line, and what is wrong with it.
const std::string kSpeedWithoutComma =
    "wrong pointentry (missing komma), stripped: the point line ends with its speed, no comma after it";
std::string faultyLine(int line) { return "korvane: POINTS24.066:" + std::to_string(line) + ": " + kSpeedWithoutComma; }
const std::string kFaultyLine = faultyLine(3);

const std::string kNotWritten = "korvane: private nodelist FDPOINT.PVT not written (reading POINTS24.066)";

std::string listWithFaultyLines(int count) {
  std::string list = crlf({kHost, kGoodPoint});
  for (int n = 2; n < 2 + count; ++n) list += "," + std::to_string(n) + ",P,Town,Op,49-1-" + std::to_string(n) + ",9600\r\n";
  return list;
}

// The sample node with its flags left out, lookup as given.
Settings cronNodeSettings(const std::string& lookup) {
  Settings settings = testing::sampleNodeSettings("N");
  settings.nodelistLookup = lookup;
  return settings;
}

struct Node : BinaryNode {
  explicit Node(const std::string& list, const std::string& lookup = "N") : BinaryNode(cronNodeSettings(lookup), list) {}
};

// `env -i` leaves only what is given; the shell gives stdin the null device.
testing::ProcessResult runAsCron(const std::string& directory, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment, const std::vector<std::string>& user = {}) {
  std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$@\" </dev/null", "sh"};
  command.insert(command.end(), user.begin(), user.end());
  command.insert(command.end(), {"/usr/bin/env", "-i"});
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(KORVANE_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing::runProcess(command, directory, {});
}

testing::ProcessResult convertAsCron(const Node& node, const std::vector<std::string>& environment = {}) {
  std::vector<std::string> all = {"KORVANE_DRIVES=C=" + node.path()};
  all.insert(all.end(), environment.begin(), environment.end());
  return runAsCron(node.path(), {"/C"}, all);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CronStderr, EachErrorLineOfTheLogAndWhyTheRunEndedGoToStderr) {
  struct Case {
    const char* what;
    std::string list;
    std::string lookup;
    std::vector<std::string> environment;
    int exitCode;
    std::vector<std::string> errors;  // "@" stands for the node's host directory
  };
  const std::vector<Case> cases = {
      {"a clean run", crlf({kHost, kGoodPoint}), "N", {}, 0, {}},
      {"a missing list", "", "N", {}, 0, {"korvane: Error: POINTS24 not available ! [sought in C:\\ is @]"}},
      {"a faulty line", listWithFaultyLines(1), "N", {}, 0, {kFaultyLine}},
      {"a cancelled host", crlf({"Host,20002,Some_Name,Town,Sue,49-89-1,9600,", ",1,P,Town,S,49-89-1,9600,"}), "N",
       {}, 0, {"korvane: POINTS24.066:1: Error at Some_Name , canceled !"}},
      // The faults of a list whose reading ends early are told in full.
      {"a missing reference nodelist ends the run",
       crlf({"Host,20002,Some_Name,Town,Sue,49-89-1,9600,", ",1,P,Town,S,49-89-1,9600,"}), "Y", {}, 53,
       {"korvane: POINTS24.066:1: Error at Some_Name, comparing to actual nodelist, please wait !",
        "korvane: NODELIST.001 does not exist (in POINTS24.066) [NODELIST.001 is @/NODELIST.001]",
        "korvane: private nodelist FDPOINT.PVT not written (reading POINTS24.066)"}},
      // Named by its list and number in the log, its text (cut to 60
      // characters) and what is wrong with it on stderr: the comment line and
      // the empty one count.
      {"a line the conversion cannot take apart ends the run", crlf({";comment", kHost, "", ",2,P,Town"}), "N", {}, 5,
       {"korvane: illegal function call (POINTS24.066 line 4): \",2,P,Town\": 4 fields, a point line needs 6 up to "
        "its phone",
        kNotWritten}},
      {"its text cut to 60 characters", crlf({kHost, kGoodPoint, ",2," + std::string(70, 'x')}), "N", {}, 5,
       {"korvane: illegal function call (POINTS24.066 line 3): \",2," + std::string(57, 'x') +
            "\": 3 fields, a point line needs 6 up to its phone",
        kNotWritten}},
      {"no configuration file for the task", crlf({kHost}), "N", {"TASK=5"}, 3,
       {"korvane: no configuration file: neither setup5.kr (TASK=5) nor setup.kr is in C:\\ (@); "
        "korvane /SETUP writes it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node node(c.list, c.lookup);
    const auto result = convertAsCron(node, c.environment);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    std::vector<std::string> expected;
    for (const std::string& line : c.errors) expected.push_back(testing::withHostDirectory(line, node.path()));
    EXPECT_EQ(linesOf(result.errors), expected);
    // stdout as ever: the plain lines only.
    if (c.exitCode != 3) {
      EXPECT_EQ(result.output, "ready, have fun ....\n");
    }
  }
}

// Twenty lines are shown; from the twenty-first on the end of the run counts
// them and names the log that holds them.
TEST(CronStderr, AtMostTwentyErrorLinesThenHowManyMoreTheLogHolds) {
  for (const int count : {20, 21, 25}) {
    SCOPED_TRACE(count);
    Node node(listWithFaultyLines(count));
    const auto result = convertAsCron(node);
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> expected;
    for (int line = 3; line < 23; ++line) expected.push_back(faultyLine(line));
    if (count == 21) expected.push_back("korvane: 1 more error line in " + node.path() + "/KORVANE.LOG");
    if (count == 25) expected.push_back("korvane: 5 more error lines in " + node.path() + "/KORVANE.LOG");
    EXPECT_EQ(linesOf(result.errors), expected);
  }
}

// The error that ends a run is said even when it comes after the twentieth.
TEST(CronStderr, TheErrorThatEndsTheRunIsSaidPastTheTwentieth) {
  Node node(listWithFaultyLines(22) + crlf({"Host,20002,Some_Name,Town,Sue,49-89-1,9600,"}), "Y");
  const auto result = convertAsCron(node);
  EXPECT_EQ(result.exitCode, 53);
  std::vector<std::string> expected;
  for (int line = 3; line < 23; ++line) expected.push_back(faultyLine(line));
  // Two faulty lines, the lookup's line and the closing "left unchanged".
  expected.push_back("korvane: 4 more error lines in " + node.path() + "/KORVANE.LOG");
  expected.push_back("korvane: NODELIST.001 does not exist (in POINTS24.066) [NODELIST.001 is " + node.path() +
                     "/NODELIST.001]");
  EXPECT_EQ(linesOf(result.errors), expected);
}

// A node of a mailer file run from cron's home, which lies on no drive: it
// converts, logs in its nodelist directory, and leaves the start directory
// as it was; its help too. The file named relative to the start directory
// is found from there.
TEST(CronStderr, AMailerFileNodeRunsFromADirectoryOnNoDrive) {
  TempDirectory drive;
  TempDirectory home;
  for (const char* directory : {"nodelist", "netmail"}) fs::create_directories(drive.path() / directory);
  const std::string nodelist = (drive.path() / "nodelist").string();
  writeFile(drive.path() / "korvane.mailer",
            "Netmail " + (drive.path() / "netmail").string() + "\nNodelist " + nodelist + "\nAddress 2:5020/1\n");
  writeFile(drive.path() / "nodelist" / "setup0.kr", buildConfigRecord(testing::sampleNodeSettings("N")));
  writeFile(drive.path() / "nodelist" / "POINTS24.066", crlf({kHost, kGoodPoint}));
  const std::string drives = "KORVANE_DRIVES=C=" + drive.path().string();
  const std::string relative = fs::relative(drive.path() / "korvane.mailer", home.path()).string();
  for (const std::string& mailerFile : {(drive.path() / "korvane.mailer").string(), relative}) {
    SCOPED_TRACE(mailerFile);
    const auto run = runAsCron(home.path().string(), {"/C"}, {drives, "KORVANE_MAILER=" + mailerFile});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(fs::exists(drive.path() / "nodelist" / "FDPOINT.PVT"));
    const auto help = runAsCron(home.path().string(), {"/H"}, {drives, "KORVANE_MAILER=" + mailerFile});
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_NE(help.output.find("Nodelist : " + nodelist + "\n"), std::string::npos) << help.output;
    EXPECT_TRUE(fs::is_empty(home.path()));
  }
  // Without a mailer file the start directory must lie on a drive.
  const auto refused = runAsCron(home.path().string(), {"/C"}, {drives});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.errors.find("lies on no drive of KORVANE_DRIVES"), std::string::npos) << refused.errors;
  EXPECT_TRUE(fs::is_empty(home.path()));
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Cron is told the faults of a list once: a later run over the same list with
// the same faults tells them in one line, while the log keeps every line. A
// list changed in any way is told in full again; a list without faults is
// forgotten, so its next faults are told in full.
TEST(CronStderr, TheFaultsOfAnUnchangedListAreToldOnce) {
  Node node(listWithFaultyLines(3));
  const std::vector<std::string> inFull = {faultyLine(3), faultyLine(4), faultyLine(5)};
  const std::string once = "korvane: POINTS24.066: 3 faults, unchanged since " + today() + " (korvane --check " +
                           node.path() + "/POINTS24.066 shows them)";
  struct Step {
    const char* what;
    std::string list;  // empty: as it is
    std::vector<std::string> told;
  };
  const std::vector<Step> steps = {
      {"the first run", "", inFull},
      {"the same list", "", {once}},
      {"and again", "", {once}},
      {"a point added after the faults", listWithFaultyLines(3) + kGoodPoint + "\r\n", inFull},
      {"that list again", "", {once}},
      {"the faults mended", crlf({kHost, kGoodPoint}), {}},
      {"the same faults back", listWithFaultyLines(3), inFull},
  };
  int logged = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (!step.list.empty()) writeFile(node.file("POINTS24.066"), step.list);
    const auto result = convertAsCron(node);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(linesOf(result.errors), step.told);
    // The log has each fault of each run.
    logged += step.told.empty() ? 0 : 3;
    EXPECT_EQ(countOf(testing::readFile(node.file("KORVANE.LOG")), "wrong pointentry (missing komma), stripped"),
              logged);
  }
  EXPECT_TRUE(node.exists("KORVANE.FLT"));
}

// Every file error on stderr says where the file lies on the host and why
// the system refused it; the log keeps its written line.
TEST(CronStderr, AFileErrorSaysWhereAndWhy) {
  {
    SCOPED_TRACE("a FIFO in the list's place");
    Node node("");
    ASSERT_EQ(::mkfifo(node.file("POINTS24.066").c_str(), 0644), 0);
    const auto result = convertAsCron(node);
    EXPECT_EQ(result.exitCode, 75);
    EXPECT_EQ(linesOf(result.errors)[0], "korvane: file-access-error (POINTS24.066) errortag  9 [POINTS24.066 is " +
                                             node.path() + "/POINTS24.066: a FIFO, not a regular file]");
    EXPECT_NE(testing::readFile(node.file("KORVANE.LOG")).find("  file-access-error (POINTS24.066) errortag  9\r\n"),
              std::string::npos);
  }
  {
    SCOPED_TRACE("a list named with its day that is a directory");
    Settings settings = cronNodeSettings("N");
    settings.pointlistTable[0].pointlistFile = "POINTS24.066";
    BinaryNode node(settings, "");
    fs::create_directory(node.file("POINTS24.066"));
    const auto result = runAsCron(node.path(), {"/C"}, {"KORVANE_DRIVES=C=" + node.path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(linesOf(result.errors),
              std::vector<std::string>{"korvane: Error: POINTS24.066 not available ! [POINTS24.066 is " + node.path() +
                                       "/POINTS24.066: Is a directory]"});
  }
  KORVANE_REQUIRE_TOOL(kSetpriv);
  if (geteuid() != 0) {
    if (testing::runningInCi()) FAIL() << "needs root to run as nobody (CI=true)";
    GTEST_SKIP() << "needs root to run as nobody";
  }
  {
    SCOPED_TRACE("a list the run may not read");
    Node node(crlf({kHost, kGoodPoint}));
    const std::vector<std::string> nobody = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    fs::permissions(node.directory.path(), fs::perms::all);
    fs::permissions(node.file("POINTS24.066"), fs::perms::none);
    const auto result = runAsCron(node.path(), {"/C"}, {"KORVANE_DRIVES=C=" + node.path()}, nobody);
    EXPECT_EQ(result.exitCode, 75);
    EXPECT_EQ(linesOf(result.errors)[0], "korvane: file-access-error (POINTS24.066) errortag  9 [POINTS24.066 is " +
                                             node.path() + "/POINTS24.066: Permission denied]");
  }
}

// Help as an ordinary user in a directory it cannot write (its log cannot be
// opened there): the help is shown all the same, with a note on stderr. No
// help run leaves a lock file behind, and --version works anywhere.
TEST(CronStderr, HelpAndVersionWorkInADirectoryTheUserCannotWrite) {
  KORVANE_REQUIRE_TOOL(kSetpriv);
  if (geteuid() != 0) {
    if (testing::runningInCi()) FAIL() << "needs root to run as nobody (CI=true)";
    GTEST_SKIP() << "needs root to run as nobody";
  }
  TempDirectory directory;
  fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  const std::vector<std::string> nobody = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  const std::vector<std::string> drives = {"KORVANE_DRIVES=C=" + directory.path().string()};
  struct Case {
    const char* what;
    std::vector<std::string> user;
    std::string errors;
    bool leavesLog;
  };
  const Case cases[] = {
      {"as nobody", nobody,
       "korvane: the log file KORVANE.LOG cannot be opened in the current directory (error 75); "
       "help is shown without it\n",
       false},
      {"as root", {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto help = runAsCron(directory.path().string(), {"-h"}, drives, c.user);
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_NE(help.output.find("\nPlease tell me by parameter, what to do!\n"), std::string::npos) << help.output;
    EXPECT_TRUE(help.output.ends_with("ready, have fun ....\n")) << help.output;
    EXPECT_EQ(help.errors, c.errors);
    EXPECT_EQ(fs::exists(directory.path() / "KORVANE.LOG"), c.leavesLog);
    EXPECT_FALSE(fs::exists(directory.path() / "korvane.lck"));

    const auto version = runAsCron(directory.path().string(), {"--version"}, {}, c.user);
    EXPECT_EQ(version.exitCode, 0) << version.errors;
    EXPECT_NE(version.output.find("\nkorvane "), std::string::npos) << version.output;
    EXPECT_EQ(version.errors, "");
  }
}

// Each refusal is one line on stderr, its text without the log's mark and
// time: a mailer file that cannot be read (no second line saying the exit
// code), and a second run while another holds the start directory's log and
// the semaphore directory (its log line cannot be written, so stderr has it).
TEST(CronStderr, ARefusalIsOneLineWithoutTheLogsMarkAndTime) {
  {
    SCOPED_TRACE("a mailer file that cannot be read");
    Node node(crlf({kHost, kGoodPoint}));
    const auto result = convertAsCron(node, {"KORVANE_MAILER=nosuch.mailer"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errors, "korvane: nosuch.mailer: cannot be read: no such file (KORVANE_MAILER)\n");
  }
  {
    SCOPED_TRACE("a second run");
    Node node(crlf({kHost, kGoodPoint}));
    PosixFileSystem files{{{'C', node.path()}}, node.path()};
    const auto log = files.open("KORVANE.LOG", OpenMode::Append, Share::DenyWrite, Access::Write);
    const auto lock = files.lockDirectory("C:\\");
    const auto result = convertAsCron(node);
    EXPECT_EQ(result.exitCode, 10);
    EXPECT_EQ(result.errors, "korvane: another run holds the semaphore directory C:\\, nothing done\n");
  }
}

}  // namespace
}  // namespace korvane
