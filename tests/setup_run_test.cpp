// Whole setup runs in-process: /SETUP from start-up to the exit code, with
// scripted keys, the record written and the log and screen left behind.

#include <algorithm>
#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/mailer_file.h"
#include "support/node_run.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TestPlatform;
using testing::writeFile;

namespace fs = std::filesystem;

const std::string kEsc = "\x1B", kEnter = "\r", kBackspace = "\b", kHome{'\0', 71}, kEnd{'\0', 79},
                  kRefused(1, '\0');
const std::string kTitle = testing::kProgramTitle;
const std::string kSetupRecord =
    "\r\n----------  Fri 07 Mar 1997 " + kTitle + "\r\n            Setup done\r\n";

struct ShownPrompt {
  int column;
  std::string text;
  bool operator==(const ShownPrompt&) const = default;
};

void PrintTo(const ShownPrompt& prompt, std::ostream* out) { *out << prompt.column << ":" << prompt.text; }

// Hands out the scripted keys and notes each prompt that stood on row 12
// (inside the title frame) when a key was asked for.
class PromptRecorder : public Keyboard {
 public:
  PromptRecorder(const Console& console, ScriptedKeyboard& keys) : console_(console), keys_(keys) {}
  std::optional<std::string> readKey() override {
    const std::string row = console_.rowText(12).substr(4, 72);  // columns 5-76
    const std::size_t first = row.find_first_not_of(' ');
    if (first != std::string::npos && row[first] != '\xB3') {  // not the table's frame
      ShownPrompt shown{static_cast<int>(first) + 5, row.substr(first, row.find_last_not_of(' ') - first + 1)};
      if (prompts.empty() || !(prompts.back() == shown)) prompts.push_back(shown);
    }
    return keys_.readKey();
  }
  std::vector<ShownPrompt> prompts;

 private:
  const Console& console_;
  ScriptedKeyboard& keys_;
};

struct SetupSession {
  TestPlatform tp;
  PromptRecorder recorder{tp.console, tp.keyboard};
  Platform platform{tp.files, tp.console, recorder, tp.clock, tp.environment, tp.stop};

  int run(const std::vector<std::string>& keys) {
    tp.keyboard.keys.assign(keys.begin(), keys.end());
    const int exitCode = runProgram("/SETUP", platform);
    EXPECT_TRUE(tp.keyboard.keys.empty()) << tp.keyboard.keys.size() << " keys left";
    return exitCode;
  }
};

// One key per byte of the text.
std::vector<std::string> typed(const std::string& text) {
  std::vector<std::string> keys;
  for (char k : text) keys.emplace_back(1, k);
  return keys;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string field(const std::string& text, std::size_t width) {
  std::string result = text;
  result.resize(width, ' ');
  return result;
}

Settings storedSettings() {
  Settings s = testing::twoRowSettings();
  s.logFile = "OLD.LOG";
  s.taskNumber = "5";
  s.phonePolicy = "A";
  s.nodelistPath = "C:\\NL";
  s.sysopName = "Stored Name";
  s.privateNodelistFile = "OLD.PVT";
  s.systemNameSource = "P";
  return s;
}

const std::vector<ShownPrompt> kLogAndTask = {
    {26, "Logfile (eg.: KORVANE.LOG) :"}, {32, "Task-No. (1-255):"}, {24, "include phonenumbers (y/N/a/s) ?:"},
    {28, "Nodelist-lookup (Y/n) ?:"}};
const std::vector<ShownPrompt> kWithoutMailer = {{24, "Nodelistpath ? (DRIVE:\\PATH\\) :"},
                                                 {28, "Your (sysop's) name ? :"}};
const ShownPrompt kPrivateNodelist{29, "Name of FDPOINT.PVT ?:"};
const ShownPrompt kNetmail{26, "Netmail in case of error ?:"};
const std::vector<ShownPrompt> kLastTwo = {
    {7, "Replace system name by: system name, point's name, town ? (S/p/t):"}, {32, "include flags ?:"}};

std::vector<ShownPrompt> promptsWithoutMailer() {
  std::vector<ShownPrompt> all = kLogAndTask;
  all.insert(all.end(), kWithoutMailer.begin(), kWithoutMailer.end());
  all.push_back(kPrivateNodelist);
  all.insert(all.end(), kLastTwo.begin(), kLastTwo.end());
  return all;
}

std::vector<ShownPrompt> promptsWithMailer() {
  std::vector<ShownPrompt> all = kLogAndTask;
  all.push_back(kPrivateNodelist);
  all.push_back(kNetmail);
  all.insert(all.end(), kLastTwo.begin(), kLastTwo.end());
  return all;
}

TEST(SetupRun, WithoutAMailerNinePromptsAndTheRecordByteForByte) {
  SetupSession session;
  const int exitCode = session.run(std::vector<std::string>{kEsc, kHome} + typed("korv.log\r") +
                                std::vector<std::string>{kBackspace} + typed("12\r") + typed("s\r") +
                                typed("\r") + typed("c:\\nodes\\\r") + typed("J\x81rgen Gro\xE1\r") + typed("\r") +
                                typed("t\r") + typed("y\r"));
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(session.recorder.prompts, promptsWithoutMailer());

  std::string expected(16, '\0');
  expected += "points24     nodelist     2  3";
  expected += std::string(9 * 30, ' ');
  expected += "    ";
  expected += field("KORV.LOG", 80);
  expected += "12 ";
  expected += "SY";
  expected += field("C:\\NODES", 70);
  expected += field("J\x81rgen Gro\xE1", 30);
  expected += "FDPOINT.PVT ";
  expected += "NTY";
  ASSERT_EQ(expected.size(), 520u);
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")), expected);
  EXPECT_TRUE(fs::is_directory(session.tp.posixPath("nodes"))) << "created as typed";

  EXPECT_EQ(readFile(session.tp.posixPath("KORVANE.LOG")), kSetupRecord);
  const Console& console = session.tp.console;
  EXPECT_EQ(console.rowText(1), field(kTitle + ", setup done", 80));
  for (int row = 2; row <= 23; ++row) EXPECT_EQ(console.rowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(console.rowText(24).substr(59, 20), "ready, have fun ....");
  EXPECT_EQ(console.cell(1, 1).colour, 3);
  EXPECT_EQ(console.cell(12, 40).colour, 3);
}

// With a mailer the nodelist path and the sysop name are the mailer's and
// not asked; the loaded record gives every other starting value.
TEST(SetupRun, WithAMailerEightPromptsStartingFromTheLoadedRecord) {
  SetupSession session;
  session.tp.environment.values["FD"] = "C:\\FD";
  writeFile(session.tp.posixPath("FD/setup.fd"), testing::mailerFile("\\NODES", "Hans Muster", "\\SEM"));
  writeFile(session.tp.posixPath("NODES/setup0.kr"), buildConfigRecord(storedSettings()));
  ASSERT_EQ(session.run(typed("\x1B\r\r\r\r\ry\r\r\r")), 0);
  EXPECT_EQ(session.recorder.prompts, promptsWithMailer());

  Settings expected = storedSettings();
  expected.nodelistPath = "C:\\NODES";
  expected.sysopName = "Hans Muster";
  expected.netmailOnError = "Y";
  EXPECT_EQ(readFile(session.tp.posixPath("NODES/setup0.kr")), buildConfigRecord(expected));
  // The loaded record's log, opened in the nodelist directory, gets the record.
  EXPECT_EQ(readFile(session.tp.posixPath("NODES/OLD.LOG")), kSetupRecord);
}

// A mailer file names the nodelist directory, which holds the record; the
// sysop's name is asked only when the file names none.
TEST(SetupRun, WithAMailerFileItsNodelistDirectoryAndTheSysopOnlyWhenItNamesNone) {
  struct Case {
    std::string sysopLine;
    std::vector<std::string> keys;
    std::string savedSysop;
    bool sysopAsked;
  };
  const std::vector<Case> cases = {
      {"Sysop Ivan Petrov\n", typed("\x1B\r\r\r\r\ry\r\r\r"), "Ivan Petrov", false},
      {"", typed("\x1B\r\r\r\rIvan\r\ry\r\r\r"), "Ivan", true},
  };
  for (const Case& c : cases) {
    SetupSession session;
    writeFile(session.tp.posixPath("etc/korvane.mailer"), "Netmail C:\\FIDO\\NETMAIL\n"
                                                  "Nodelist " + session.tp.posixPath("fido/nodes").string() + "\n"
                                                  "Address 2:5020/1\n" + c.sysopLine);
    session.tp.environment.values["KORVANE_MAILER"] = "etc/korvane.mailer";
    fs::create_directories(session.tp.posixPath("fido/nodes"));
    fs::create_directories(session.tp.posixPath("fido/netmail"));
    ASSERT_EQ(session.run(c.keys), 0) << c.savedSysop;
    std::vector<ShownPrompt> expected = promptsWithMailer();
    if (c.sysopAsked) expected.insert(expected.begin() + 4, kWithoutMailer[1]);
    EXPECT_EQ(session.recorder.prompts, expected) << c.savedSysop;
    const std::string record = readFile(session.tp.posixPath("fido/nodes/setup0.kr"));
    ASSERT_EQ(record.size(), 520u) << c.savedSysop;
    EXPECT_EQ(record.substr(405, 70), field("C:\\fido\\nodes", 70));
    EXPECT_EQ(record.substr(475, 30), field(c.savedSysop, 30));
    EXPECT_EQ(record[517], 'Y') << "the netmail question was asked";
    EXPECT_FALSE(fs::exists(session.tp.posixPath("setup0.kr")));
    // The setup's log lines are the nodelist directory's, not the start
    // directory's.
    EXPECT_EQ(readFile(session.tp.posixPath("fido/nodes/KORVANE.LOG")), kSetupRecord);
    EXPECT_FALSE(fs::exists(session.tp.posixPath("KORVANE.LOG")));
  }
}

TEST(SetupRun, ARejectedNodelistPathAndAnEmptySysopNameAreAskedAgain) {
  SetupSession session;
  // The path's parent is missing: asked again with the rejected path, upper
  // case without its backslash, whose last part is then taken away.
  const int exitCode = session.run(typed("\x1B\r\r\r\r") + typed("c:\\fido\\nodes\\\r") +
                                std::vector<std::string>{kEnd} + std::vector<std::string>(6, kBackspace) +
                                typed("\r") + typed("\r \rAl\r\r\r\r"));
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(session.tp.console.beepCount(), 3);
  const std::string record = readFile(session.tp.posixPath("setup0.kr"));
  EXPECT_EQ(record.substr(405, 70), field("C:\\FIDO", 70));
  EXPECT_EQ(record.substr(475, 30), field("Al", 30));
  EXPECT_TRUE(fs::is_directory(session.tp.posixPath("FIDO")));
  EXPECT_FALSE(fs::exists(session.tp.posixPath("FIDO/NODES")));
}

// Esc in a prompt keeps the value it started with; a one-letter prompt that
// started without one of its letters takes its default.
TEST(SetupRun, EscKeepsTheStartingValues) {
  SetupSession session;
  Settings stored = storedSettings();
  stored.phonePolicy = "";
  stored.systemNameSource = "";  // read back as a blank
  writeFile(session.tp.posixPath("setup0.kr"), buildConfigRecord(stored));
  std::vector<std::string> keys = {kEsc};
  for (const char* answer : {"X.LOG", "9", "y", "y", "C:\\ELSE", "Other", "X.PVT", "s", "y"}) {
    keys = keys + typed(answer) + std::vector<std::string>{kEsc};
  }
  ASSERT_EQ(session.run(keys), 0);
  Settings expected = storedSettings();
  expected.phonePolicy = "N";
  expected.systemNameSource = "S";
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")), buildConfigRecord(expected));
  EXPECT_TRUE(fs::is_directory(session.tp.posixPath("NL")));
  EXPECT_EQ(readFile(session.tp.posixPath("OLD.LOG")), kSetupRecord);
}

TEST(SetupRun, ARecordHeldByAnotherProcessIsNotSaved) {
  SetupSession session;
  const std::string old = buildConfigRecord(storedSettings());
  writeFile(session.tp.posixPath("setup0.kr"), old);
  auto holder = session.tp.files.open("setup0.kr", OpenMode::Binary, Share::DenyNone, Access::Read);
  ASSERT_EQ(session.run(typed("\x1B\r\r\r\r\r\r\r\r\r")), 70);
  holder->close();
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")), old);
  const std::string message = "ERROR, SETUP0.KR opened by another application!";
  EXPECT_EQ(session.tp.console.rowText(22).substr(0, message.size()), message);
  EXPECT_EQ(session.tp.console.rowText(24).substr(59, 20), "ready, have fun ....");
  EXPECT_EQ(readFile(session.tp.posixPath("OLD.LOG")), "");
}

TEST(SetupRun, KeysEndingBeforeTheLastPromptSaveNothing) {
  SetupSession session;
  const std::string old = buildConfigRecord(storedSettings());
  writeFile(session.tp.posixPath("setup0.kr"), old);
  EXPECT_EQ(session.run(typed("\x1B\r\r\r\r\r\r\r\r")), 2);  // the last prompt gets no answer
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")), old);
  EXPECT_EQ(readFile(session.tp.posixPath("OLD.LOG")), "");
  EXPECT_TRUE(session.tp.display.finished);
}

TEST(SetupRun, ALogNameThatMatchesNoFileGetsTheNotice) {
  const struct {
    const char* name;
    bool notice;
  } cases[] = {{"NOLOG", true}, {"NOLOG.LOG", false}, {"NOLOGFIL", false}, {"OLD", false}};
  for (const auto& c : cases) {
    SetupSession session;
    writeFile(session.tp.posixPath("setup0.kr"), buildConfigRecord(storedSettings()));
    std::vector<std::string> keys = std::vector<std::string>{kEsc, kHome} + typed(c.name) + typed("\r");
    if (c.notice) keys.push_back("any key");
    ASSERT_EQ(session.run(keys + typed("\r\r\r\r\r\r\r\r")), 0) << c.name;
    EXPECT_EQ(session.tp.console.beepCount(), c.notice ? 1 : 0) << c.name;
    EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")).substr(320, 80), field(c.name, 80)) << c.name;
  }
}

// A log name on a drive that does not exist: the notice, and the log goes on
// in KORVANE.LOG of the current directory.
TEST(SetupRun, AFileErrorWhileTestingTheLogNameSwitchesToTheDefaultLog) {
  SetupSession session;
  Settings stored = storedSettings();
  stored.logFile = "LOGS\\RUN.LOG";
  writeFile(session.tp.posixPath("setup0.kr"), buildConfigRecord(stored));
  fs::create_directories(session.tp.posixPath("LOGS"));
  ASSERT_EQ(session.run(std::vector<std::string>{kEsc, kHome} + typed("q:log\rk\r\r\r\r\r\r\r\r")), 0);
  EXPECT_EQ(session.tp.console.beepCount(), 1);
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")).substr(320, 80), field("Q:LOG", 80));
  EXPECT_EQ(readFile(session.tp.posixPath("LOGS/RUN.LOG")), "");
  EXPECT_EQ(readFile(session.tp.posixPath("KORVANE.LOG")), kSetupRecord);
}

// A Linux path at the nodelist path prompt: on a drive it is stored in its
// DOS form; on no drive a line says so and the prompt asks again.
TEST(SetupRun, ALinuxNodelistPathIsTakenInItsDosForm) {
  SetupSession session;
  writeFile(session.tp.posixPath("setup0.kr"), buildConfigRecord(storedSettings()));
  const std::string onNoDrive = "/nonexistent-korvane/nodelist";
  const std::string onDrive = session.tp.posixPath("fido/nodelist").string();
  fs::create_directories(session.tp.posixPath("fido"));
  std::vector<std::string> keys = typed("\x1B\r\r\r\r");
  keys.push_back(kHome);
  keys = keys + typed(onNoDrive + "\r");
  keys.push_back(kHome);
  ASSERT_EQ(session.run(keys + typed(onDrive + "\r\r\r\r\r")), 0);
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")).substr(405, 70), field("C:\\FIDO\\NODELIST", 70));
  EXPECT_TRUE(fs::is_directory(session.tp.posixPath("fido/nodelist")));
  EXPECT_EQ(session.tp.console.beepCount(), 1);

  // The line stood below the field while the path was asked again, and went
  // with the accepted answer.
  const std::string note = "This directory lies on no drive of KORVANE_DRIVES";
  const auto shown = std::find_if(session.tp.display.presented.begin(), session.tp.display.presented.end(),
                                  [&](const std::string& screen) { return screen.find(note) != std::string::npos; });
  ASSERT_NE(shown, session.tp.display.presented.end());
  EXPECT_NE(shown->find(onNoDrive), std::string::npos) << "the rejected path is offered again as typed";
  EXPECT_EQ(session.recorder.prompts, promptsWithoutMailer());
}

// A nodelist path that is no directory once the prompt has tried to make it
// (a file has its name, or its parent is missing) is asked again, with a line
// saying so: taken, every run would end with error 76.
TEST(SetupRun, ANodelistPathThatIsNoDirectoryIsAskedAgain) {
  const std::string note = "This directory does not exist and cannot be made";
  const struct {
    const char* what;
    const char* answer;
    bool refused;
  } cases[] = {
      {"a file of that name", "C:\\LISTS", true},
      {"a missing parent", "C:\\NONE\\LISTS", true},
      {"a directory", "C:\\FIDO", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetupSession session;
    writeFile(session.tp.posixPath("setup0.kr"), buildConfigRecord(storedSettings()));
    writeFile(session.tp.posixPath("LISTS"), "a file");
    fs::create_directories(session.tp.posixPath("FIDO"));
    std::vector<std::string> keys = typed("\x1B\r\r\r\r") + std::vector<std::string>{kHome};
    keys = keys + typed(std::string(c.answer) + "\r");
    if (c.refused) keys = keys + std::vector<std::string>{kHome} + typed("C:\\NL\r");
    ASSERT_EQ(session.run(keys + typed("\r\r\r\r")), 0);
    EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")).substr(405, 70), field(c.refused ? "C:\\NL" : c.answer, 70));
    EXPECT_EQ(session.tp.console.beepCount(), c.refused ? 1 : 0);
    const auto& screens = session.tp.display.presented;
    const bool shown = std::any_of(screens.begin(), screens.end(),
                                   [&](const std::string& screen) { return screen.find(note) != std::string::npos; });
    EXPECT_EQ(shown, c.refused);
    EXPECT_EQ(readFile(session.tp.posixPath("LISTS")), "a file");
  }
}

// The setup's paths as a Linux sysop types them: a directory the nodelist
// prompt creates gets the letter case typed (the record holds it upper-cased,
// and names are found whatever their case); the log prompt takes a Linux path
// on a drive in its DOS form and asks again for one on no drive, with a line
// saying so.
TEST(SetupRun, LinuxPathsAtTheLogAndNodelistPrompts) {
  struct Case {
    const char* what;
    std::vector<std::string> logAnswers;  // each typed over the field
    std::vector<std::string> nodelistAnswers;
    std::string storedLog;
    std::string storedNodelist;
    const char* createdDirectory;  // exactly so, below the drive
    int beeps;
  };
  const Case cases[] = {
      {"a DOS path", {"K.LOG"}, {"c:\\NewDir\\"}, "K.LOG", "C:\\NEWDIR", "NewDir", 0},
      {"a Linux path", {"K.LOG"}, {"@/fido/Nodes"}, "K.LOG", "C:\\FIDO\\NODES", "fido/Nodes", 0},
      {"below a directory named in another case",
       {"K.LOG"}, {"C:\\FIDO\\Zone2"}, "K.LOG", "C:\\FIDO\\ZONE2", "fido/Zone2", 0},
      {"a Linux log path", {"@/fido/korvane.log"}, {"C:\\NL"}, "C:\\FIDO\\KORVANE.LOG", "C:\\NL", "NL", 0},
      {"a log path on no drive",
       {"/nonexistent-korvane/k.log", "@/fido/k.log"}, {"C:\\NL"}, "C:\\FIDO\\K.LOG", "C:\\NL", "NL", 1},
  };
  for (const Case& c : cases) {
    SetupSession session;
    writeFile(session.tp.posixPath("setup0.kr"), buildConfigRecord(storedSettings()));
    fs::create_directories(session.tp.posixPath("fido"));
    // "@" stands for the drive's directory.
    const auto onDrive = [&](const std::string& answer) {
      return answer.starts_with("@") ? session.tp.posixPath(answer.substr(2)).string() : answer;
    };
    std::vector<std::string> keys = {kEsc};
    for (const std::string& answer : c.logAnswers) {
      keys = keys + std::vector<std::string>{kHome} + typed(onDrive(answer) + "\r");
    }
    keys = keys + typed("\r\r\r");
    for (const std::string& answer : c.nodelistAnswers) {
      keys = keys + std::vector<std::string>{kHome} + typed(onDrive(answer) + "\r");
    }
    ASSERT_EQ(session.run(keys + typed("\r\r\r\r")), 0) << c.what;
    const std::string record = readFile(session.tp.posixPath("setup0.kr"));
    EXPECT_EQ(record.substr(320, 80), field(c.storedLog, 80)) << c.what;
    EXPECT_EQ(record.substr(405, 70), field(c.storedNodelist, 70)) << c.what;
    const fs::path created = session.tp.posixPath(c.createdDirectory);
    ASSERT_TRUE(fs::is_directory(created)) << c.what;
    bool exactName = false;
    for (const auto& entry : fs::directory_iterator(created.parent_path())) {
      exactName = exactName || entry.path().filename() == created.filename();
    }
    EXPECT_TRUE(exactName) << c.what << ": " << created;
    EXPECT_EQ(session.tp.console.beepCount(), c.beeps) << c.what;
  }
}

// Characters the keyboard could not take come as a key no field accepts:
// the field beeps and the dialogue goes on.
TEST(SetupRun, ARefusedCharacterBeepsAndTheDialogueGoesOn) {
  SetupSession session;
  writeFile(session.tp.posixPath("setup0.kr"), buildConfigRecord(storedSettings()));
  std::vector<std::string> keys = {kRefused, kEsc, kRefused};
  keys = keys + typed("\r\r\r\r\r");
  keys.push_back(kEnd);
  keys.push_back(kRefused);
  ASSERT_EQ(session.run(keys + typed("x\r\r\r\r")), 0);
  EXPECT_EQ(session.tp.console.beepCount(), 2);  // the table takes it as no key at all
  Settings expected = storedSettings();
  expected.sysopName = "Stored Namex";
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")), buildConfigRecord(expected));
}

TEST(SetupRun, ASignalEndsTheSetupWithNothingSaved) {
  const struct {
    int number;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SetupSession session;
    const std::string old = buildConfigRecord(storedSettings());
    writeFile(session.tp.posixPath("setup0.kr"), old);
    session.tp.stop.number = c.number;  // the keys stop as the signal comes, in the name prompt
    EXPECT_EQ(session.run(typed("\x1B\r\r\r\r\rNew")), 128 + c.number);
    EXPECT_EQ(session.tp.display.errorLines,
              std::vector<std::string>{std::string("the setup was stopped by ") + c.name + "; nothing was saved"});
    EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")), old) << c.name;
    EXPECT_EQ(readFile(session.tp.posixPath("OLD.LOG")), "") << c.name;
    // The shell's prompt comes on a fresh line below the frame.
    const Console& console = session.tp.console;
    EXPECT_TRUE(session.tp.display.finished);
    EXPECT_EQ(console.cursorRow(), 25);
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_TRUE(console.cursorVisible());
  }
}

// A file error in the dialogue (a table name on a drive no one mapped) ends
// the run through the error handler, its screen in the working colour.
TEST(SetupRun, TheErrorScreenIsInTheWorkingColour) {
  SetupSession session;
  const std::string old = buildConfigRecord(storedSettings());
  writeFile(session.tp.posixPath("setup0.kr"), old);
  const int exitCode = session.run(std::vector<std::string>{kEnter, kHome} + typed("q:abc\r"));
  EXPECT_GT(exitCode, 2);
  EXPECT_EQ(readFile(session.tp.posixPath("setup0.kr")), old);
  const Console& console = session.tp.console;
  for (const auto& [row, column] : {std::pair{1, 1}, std::pair{13, 26}, std::pair{25, 80}}) {
    EXPECT_EQ(console.cell(row, column).colour & 0xF0, 0) << row << "," << column;
  }
}

}  // namespace
}  // namespace korvane
