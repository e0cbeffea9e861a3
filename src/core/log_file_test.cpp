/*
 * Tests the run's log. openLog appends to an existing file. logMark writes a mark, the time and
 * two blanks before its text, and logHeading writes its text as given; each line reaches the file
 * at once with CRLF. An open log lets others read it but refuses a second writer with error 70,
 * and writing before openLog throws error 52. Setting p.log.sink diverts finished lines from the
 * file and from stderr, while reopenLog opens the configured log relative to the current directory
 * and falls back to KORVANE.LOG there, telling stderr why.
 */
#include "core/log_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_echo.h"
#include "core/run_end.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

class LogFileTest : public ::testing::Test {
 protected:
  testing::TestPlatform tp;
  // Each test gets a fresh Program on its own test platform, whose clock reads 14:05:09 unless a
  // test sets it.
  Program p{tp.platform};
};

TEST_F(LogFileTest, LinesAreAppendedAndInTheFileAtOnce) {
  // The existing line must survive: openLog appends after it rather than truncating the file.
  testing::writeFile(tp.posixPath("KORVANE.LOG"), "earlier\r\n");
  tp.clock.set({1997, 3, 7, 14, 3, 59});
  openLog(p, "KORVANE.LOG");

  // The line is the mark, the clock's 14:03:59 and two blanks, then the text.
  logMark(p, '+', "converting POINTS24.123");
  // Read back while the log is still open: nothing waits in a buffer.
  EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")),
            "earlier\r\n+ 14:03:59  converting POINTS24.123\r\n");

  // A heading is written as given, its own leading CRLF included, with only a line end added.
  logHeading(p, "\r\n----------  header");
  EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")),
            "earlier\r\n+ 14:03:59  converting POINTS24.123\r\n"
            "\r\n----------  header\r\n");
}

TEST_F(LogFileTest, OthersMayReadTheOpenLogButNotWriteIt) {
  openLog(p, "KORVANE.LOG");
  logMark(p, '-', "have fun....");
  try {
    // Opening for append with write access while the log is open must throw RunError 70, the
    // number for a file another holds.
    tp.files.open("KORVANE.LOG", OpenMode::Append, Share::DenyNone, Access::Write);
    ADD_FAILURE() << "a second writer was let in";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number, 70);
  }
  // Reading the same file alongside is allowed, and it already sees the "-" line.
  auto reader = tp.files.open("KORVANE.LOG", OpenMode::Input, Share::DenyNone, Access::Read);
  std::string line;
  ASSERT_EQ(reader->readLine(line), LineRead::Whole);
  EXPECT_EQ(line.substr(0, 2), "- ");
  reader->close();
  closeLog(p);
  // closeLog releases the file and leaves the pointer null.
  EXPECT_EQ(p.log.file, nullptr);
}

// A line stderr must carry is there once, whatever else stderr shows:
// through the echo, or written there where the echo does not show it; the
// end of the program neither repeats it nor counts it among the lines only
// the log holds.
TEST(LogErrorForStderr, TheLineIsOnStderrOnceWhateverTheEchoShows) {
  struct Case {
    const char* what;
    bool screen;
    int shownBefore;
    bool logOpen;
  };
  // The cases vary whether the screen is drawn, how many error lines were shown before and whether
  // a log is open; in every case the text must reach stderr exactly once.
  const Case cases[] = {
      {"a drawn screen", true, 0, true},
      {"one line left to show", false, kShownErrorLines - 1, true},
      {"every line shown already", false, kShownErrorLines, true},
      {"no log", false, 0, false},
  };
  const std::string text = "mailer still frozen: C:\\imsleep.now";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestPlatform tp;
    Program p{tp.platform};
    tp.display.whole = c.screen;
    p.errorEcho.shown = c.shownBefore;
    if (c.logOpen) openLog(p, "KORVANE.LOG");
    logErrorForStderr(p, text);
    EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{text});
    if (c.logOpen) {
      // An error line carries the "?" mark.
      EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")), "? 14:05:09  " + text + "\r\n");
    }
    // Ending with exit code 70 and reporting the end must not add the line again, whether or not
    // the echo had shown it.
    noteRunEnd(p, {.exitCode = 70});
    reportProgramEnd(p, closeOf(p));
    EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{text});
  }
}

// A sink other than the file takes each finished line, with what stderr
// would add to it: the open log gets nothing, and stderr is told nothing.
TEST_F(LogFileTest, AnotherSinkTakesTheLinesAndNothingIsWritten) {
  struct Taken final : LogSink {
    std::vector<std::string> lines;
    std::vector<std::string> details;
    // Receives each line without its line end, together with the detail of its stderr note.
    void logLine(Program&, const std::string& line, const StderrNote& note) override {
      lines.push_back(line);
      details.push_back(note.detail);
    }
  } taken;
  tp.clock.set({1997, 3, 7, 14, 3, 59});
  openLog(p, "KORVANE.LOG");
  // From here on the open log file is bypassed, so it stays empty.
  p.log.sink = &taken;
  logHeading(p, "----------  header");
  logMark(p, '?', "cannot read LIST", {.detail = "no such file"});
  EXPECT_EQ(taken.lines, (std::vector<std::string>{"----------  header", "? 14:03:59  cannot read LIST"}));
  // The heading carries no note, so its detail is empty.
  EXPECT_EQ(taken.details, (std::vector<std::string>{"", "no such file"}));
  EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")), "");
  EXPECT_TRUE(tp.display.errorLines.empty());
}

TEST_F(LogFileTest, WritingWithoutAnOpenLogIsABadFileNumber) {
  try {
    logHeading(p, "x");
    ADD_FAILURE();
  } catch (const RunError& error) {
    // 52 is the error number for writing with no log open.
    EXPECT_EQ(error.number, 52);
  }
}

class ReopenLogTest : public LogFileTest {
 protected:
  void SetUp() override {
    // NODES must exist on drive C: before the current directory can move there.
    std::filesystem::create_directory(tp.posixPath("NODES"));
    openLog(p, "KORVANE.LOG");  // the start-up log in the start directory
    // Relative log names now resolve against C:\NODES, not the start directory.
    tp.files.changeDirectory("C:\\NODES");
  }
  std::string logged(const std::string& relative) { return testing::readFile(tp.posixPath(relative)); }
};

TEST_F(ReopenLogTest, ConfiguredLogIsOpenedRelativeToTheCurrentDirectory) {
  p.settings.logFile = "fido.log";
  reopenLog(p);
  logMark(p, '#', "x");
  EXPECT_EQ(logged("NODES/fido.log"), "# 14:05:09  x\r\n");
  EXPECT_TRUE(tp.display.errorLines.empty());
  // A successful reopen leaves the general handler armed and says nothing on stderr.
  EXPECT_EQ(p.errors.armed, Handler::General);
}

// The sysop looks for the run in the configured log: stderr says where it
// went instead.
TEST_F(ReopenLogTest, UnopenableLogFallsBackToKorvaneLogAndSaysSoOnStderr) {
  struct Case {
    const char* configured;
    bool heldByAnother;
    int error;
    std::string whereAndWhy;  // "@" the root of drive C:
  };
  // Each case gives the error number and the bracketed detail stderr adds: where the path lands on
  // the host, or which drives KORVANE_DRIVES maps; withHostDirectory puts the test root in place
  // of "@".
  const Case cases[] = {{"C:\\NOPE\\MY.LOG", false, 76, " [C:\\NOPE\\MY.LOG is @/NOPE/MY.LOG]"},
                        {"Q:\\MY.LOG", false, 68, " [drive Q: is not in KORVANE_DRIVES (C=@)]"},
                        {"BUSY.LOG", true, 70, " [BUSY.LOG is @/NODES/BUSY.LOG]"}};
  for (const Case& c : cases) {
    tp.display.errorLines.clear();
    // Each case starts without a fallback file, so the check below sees only that case's line.
    std::filesystem::remove(tp.posixPath("NODES/KORVANE.LOG"));
    std::unique_ptr<File> holder;
    if (c.heldByAnother) {
      // Held with DenyWrite, the configured log cannot be opened for writing by reopenLog, which
      // gives error 70.
      holder = tp.files.open(c.configured, OpenMode::Append, Share::DenyWrite, Access::Write);
    }
    p.settings.logFile = c.configured;
    reopenLog(p);
    logMark(p, '?', "later error");
    EXPECT_EQ(logged("NODES/KORVANE.LOG"), "? 14:05:09  later error\r\n") << c.configured;
    // The fallback leaves the configured name as it was.
    EXPECT_EQ(p.settings.logFile, c.configured);
    EXPECT_EQ(p.errors.armed, Handler::General);
    EXPECT_EQ(tp.display.errorLines,
              std::vector<std::string>{"the configured log file " + std::string(c.configured) + " cannot be opened (error " +
                                       std::to_string(c.error) + ")" +
                                       testing::withHostDirectory(c.whereAndWhy, tp.root.path().string()) +
                                       "; this run logs to KORVANE.LOG in C:\\NODES"});
    if (holder) holder->close();
  }
  // The start-up log in the start directory gets none of these lines, and the held BUSY.LOG stays
  // empty.
  EXPECT_EQ(logged("KORVANE.LOG"), "");
  EXPECT_EQ(logged("NODES/BUSY.LOG"), "");
}

TEST_F(ReopenLogTest, FailingFallBackGoesToTheGeneralHandler) {
  // A directory named KORVANE.LOG makes the fallback unopenable too.
  std::filesystem::create_directory(tp.posixPath("NODES/KORVANE.LOG"));
  p.settings.logFile = "C:\\NOPE\\MY.LOG";
  EXPECT_THROW(reopenLog(p), RunError);
  EXPECT_EQ(p.errors.armed, Handler::General);
  // The failed reopen leaves no log open and the general handler armed.
  EXPECT_EQ(p.log.file, nullptr);
}

}  // namespace
}  // namespace korvane
