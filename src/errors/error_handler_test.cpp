#include "errors/error_handler.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_platform.h"
#include "core/log_file.h"
#include "screen/primitives.h"

namespace korvane {
namespace {

class ErrorHandlerTest : public ::testing::Test {
 protected:
  ErrorHandlerTest() {
    openLog(p, "KORVANE.LOG");
    p.run.errorTag = StartStage::Running;
  }
  std::string log() { return testing::readFile(tp.posixPath("KORVANE.LOG")); }
  // Whether the handler stopped the run (threw StopRun), given a failure of
  // the file C:\PL\POINTS.TXT.
  bool abortsWith(void (*handler)(Program&, const RunError&), int number) {
    try {
      handler(p, RunError{number, "C:\\PL\\POINTS.TXT"});
    } catch (const StopRun&) {
      return true;
    }
    return false;
  }

  testing::TestPlatform tp;
  Program p{tp.platform};
};

TEST_F(ErrorHandlerTest, GeneralHandlerShowsTheErrorOnRow19AndLogsItWithTheStage) {
  struct Case {
    int number;
    std::string row19;  // the second message written over the first one
    std::string logTail;
  };
  const std::vector<Case> cases = {
      {64, "Filename not valid....onto KORVANE.LOG", "  bad filename  (C:\\PL\\POINTS.TXT)"},
      {75, "file access-error on C:\\PL\\POINTS.TXTG", "  file-access-error (C:\\PL\\POINTS.TXT)"},
      {53, "Path or file not found......ORVANE.LOG", "  C:\\PL\\POINTS.TXT does not exist"},
      {76, "Path or file not found......ORVANE.LOG", "  path not found (C:\\PL\\POINTS.TXT)"},
      {70, "Error 70, have a look onto KORVANE.LOG", "  record locked (C:\\PL\\POINTS.TXT)"},
      {3, "Error 3, have a look onto KORVANE.LOG", "  undefined error # 3"},
  };
  std::string expectedLog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    printAt(tp.console, 3, 1, "left over", 3);
    p.run.end = {};
    EXPECT_TRUE(abortsWith(generalErrorHandler, c.number));
    EXPECT_EQ(p.errors.errorNumber, c.number);
    EXPECT_EQ(p.run.end.exitCode, c.number);
    EXPECT_EQ(tp.console.rowText(3), std::string(80, ' '));  // the screen was cleared
    EXPECT_EQ(tp.console.rowText(19), c.row19 + std::string(80 - c.row19.size(), ' '));
    EXPECT_EQ(tp.console.cell(19, 1).colour, 14);
    expectedLog += "? 14:05:09" + c.logTail + " errortag  2\r\n";
    EXPECT_EQ(log(), expectedLog);
  }
}

TEST_F(ErrorHandlerTest, GeneralHandlerNamesTheConfiguredLog) {
  p.settings.logFile = "C:\\FD\\FD.LOG";
  p.run.errorTag = StartStage::NodelistDirectory;
  EXPECT_TRUE(abortsWith(generalErrorHandler, 61));
  const std::string shown = "Error 61, have a look onto C:\\FD\\FD.LOG";
  EXPECT_EQ(tp.console.rowText(19).substr(0, shown.size()), shown);
  EXPECT_EQ(log(), "? 14:05:09  disk full (C:\\PL\\POINTS.TXT) errortag  9\r\n");
}

TEST_F(ErrorHandlerTest, ConversionHandlerDispatchesOnTheNumber) {
  p.settings.pointlistTable[0] = {"POINTS24", "NODELIST", "2", "3"};
  p.conversion.row = 1;
  struct Case {
    int number;
    bool aborts;
    int errorNumberAfter;
    std::string logged;  // empty: no line
    int exitCode;        // what the run ends with
  };
  const std::vector<Case> cases = {
      {5, true, 5, "? 14:05:09  illegal function call ()", 5},  // met outside a list
      // Every error that ends the run leaves its line, a missing file too.
      {53, true, 53, "? 14:05:09  C:\\PL\\POINTS.TXT does not exist", 53},
      {76, true, 76, "? 14:05:09  path not found (C:\\PL\\POINTS.TXT)", 76},
      {64, true, 64, "? 14:05:09  bad filename  (C:\\PL\\POINTS.TXT)", 64},
      {61, true, 61, "? 14:05:09  disk full (C:\\PL\\POINTS.TXT)", 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string before = log();
    p.run.end = {};
    EXPECT_EQ(abortsWith(conversionErrorHandler, c.number), c.aborts);
    EXPECT_EQ(p.run.end.exitCode, c.exitCode);
    EXPECT_EQ(p.errors.errorNumber, c.errorNumberAfter);
    EXPECT_EQ(log(), before + (c.logged.empty() ? "" : c.logged + "\r\n"));
  }
}

// A list line the conversion cannot take apart: the log names the list and
// the line's number, and its error line on stderr, only that one, adds the
// line's text and what is wrong with it, as the failure carries them. What is
// logged after the failure names no list.
TEST_F(ErrorHandlerTest, Error5NamesTheListLine) {
  p.conversion.listFileName = "POINTS24.066";  // the conversion's own, not the failure's
  tp.display.whole = false;  // nobody watches: error lines go to stderr
  EXPECT_THROW(conversionErrorHandler(p, RunError{.number = 5, .line = 12, .lineText = ",2,P,T",
                                                  .malformed = "4 fields, a point line needs 6 up to its phone",
                                                  .list = "POINTS24.066"}),
               StopRun);
  EXPECT_EQ(log(), "? 14:05:09  illegal function call (POINTS24.066 line 12)\r\n");
  logMark(p, '?', "next");
  EXPECT_EQ(tp.display.errorLines,
            (std::vector<std::string>{
                "illegal function call (POINTS24.066 line 12): \",2,P,T\": 4 fields, a point line needs 6 up to its phone",
                "next"}));
}

// stderr names the list an error line was met in where the line does not:
// a failure by the list it carries, any other line while its reader names
// the list, and no line once the reading ended.
TEST_F(ErrorHandlerTest, StderrNamesTheListALineWasMetIn) {
  tp.display.whole = false;
  {
    const ListNamedOnStderr named(p, "POINTS24.066");
    logMark(p, '?', "a fault");
    logMark(p, '?', "a fault of POINTS24.066");
    logMark(p, '+', "no error line");
  }
  logMark(p, '?', "after the list");
  EXPECT_THROW(generalErrorHandler(p, RunError{.number = 61, .file = "C:\\PL\\OUT.TXT", .list = "POINTS24.067"}),
               StopRun);
  {
    const ListNamedOnStderr none(p, "");
    logMark(p, '?', "no list found");
  }
  ASSERT_EQ(tp.display.errorLines.size(), 5u);
  EXPECT_EQ(tp.display.errorLines[0], "a fault (in POINTS24.066)");
  EXPECT_EQ(tp.display.errorLines[1], "a fault of POINTS24.066");
  EXPECT_EQ(tp.display.errorLines[2], "after the list");
  // What stderr adds where a file lies follows the list's name.
  const std::string failure = "disk full (C:\\PL\\OUT.TXT) errortag  " + std::to_string(static_cast<int>(p.run.errorTag)) +
                              " (in POINTS24.067)";
  EXPECT_EQ(tp.display.errorLines[3].substr(0, failure.size()), failure);
  EXPECT_EQ(tp.display.errorLines[4], "no list found");
}

// A failure of a file says on stderr where the file lies on the host and why
// the system refused it; the log keeps its written line. A name not found
// says where it was sought (its text says why); where the failing step did
// not know the host path, the file system tells it.
TEST_F(ErrorHandlerTest, StderrSaysWhereAndWhyAFileFailed) {
  tp.display.whole = false;
  const std::string host = tp.posixPath("PL");
  struct Case {
    RunError error;
    std::string log;
    std::string stderrLine;
  };
  const Case cases[] = {
      {{.number = 75, .file = "C:\\PL\\X", .reason = "Permission denied", .hostPath = host + "/X"},
       "? 14:05:09  file-access-error (C:\\PL\\X) errortag  2",
       "file-access-error (C:\\PL\\X) errortag  2 [C:\\PL\\X is " + host + "/X: Permission denied]"},
      {{.number = 61, .file = "C:\\PL\\X", .reason = "No space left on device"},
       "? 14:05:09  disk full (C:\\PL\\X) errortag  2",
       "disk full (C:\\PL\\X) errortag  2 [C:\\PL\\X is " + host + "/X: No space left on device]"},
      {{.number = 53, .file = "C:\\PL\\X", .reason = "No such file or directory"},
       "? 14:05:09  C:\\PL\\X does not exist errortag  2",
       "C:\\PL\\X does not exist errortag  2 [C:\\PL\\X is " + host + "/X]"},
      {{.number = 70, .file = "C:\\PL\\X"},
       "? 14:05:09  record locked (C:\\PL\\X) errortag  2",
       "record locked (C:\\PL\\X) errortag  2 [C:\\PL\\X is " + host + "/X]"},
  };
  std::string expectedLog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.number);
    tp.display.errorLines.clear();
    EXPECT_THROW(generalErrorHandler(p, c.error), StopRun);
    expectedLog += c.log + "\r\n";
    EXPECT_EQ(log(), expectedLog);
    EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{c.stderrLine});
  }
}

TEST_F(ErrorHandlerTest, RaiseErrorGoesToTheArmedHandler) {
  armHandler(p, Handler::Conversion);
  EXPECT_THROW(raiseError(p, RunError{61, "C:\\F"}), StopRun);
  EXPECT_EQ(tp.console.rowText(19), std::string(80, ' '));
  armHandler(p, Handler::General);
  EXPECT_THROW(raiseError(p, RunError{61, "C:\\F"}), StopRun);
  EXPECT_NE(tp.console.rowText(19).find("Error 61"), std::string::npos);
  EXPECT_EQ(log(), "? 14:05:09  disk full (C:\\F)\r\n? 14:05:09  disk full (C:\\F) errortag  2\r\n");
}

class FreezeRetryTest : public ErrorHandlerTest {
 protected:
  // The step fails the given number of times, then succeeds.
  void guarded(int failures) {
    withFreezeRetry(p, [&] {
      ++tries;
      armedDuringTries.push_back(p.errors.armed);
      std::filesystem::remove(tp.posixPath("fdfreeze.all"));
      if (tries <= failures) throw RunError{70};
    });
  }
  int tries = 0;
  std::vector<Handler> armedDuringTries;
};

TEST_F(FreezeRetryTest, AFailedStepIsRetriedOnceAfterPausingTheMailerAgain) {
  p.mailer.semaphorePath = "C:";
  armHandler(p, Handler::Conversion);  // as after a row: the guarded step is the general handler's
  guarded(1);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(armedDuringTries, (std::vector<Handler>{Handler::General, Handler::General}));
  EXPECT_FALSE(std::filesystem::exists(tp.posixPath("fdfreeze.all")));  // re-created before the retry
  EXPECT_TRUE(std::filesystem::exists(tp.posixPath("imsleep.now")));
  EXPECT_EQ(p.errors.armed, Handler::General);
}

TEST_F(FreezeRetryTest, ASecondFailureGoesOnToTheGeneralHandler) {
  p.mailer.semaphorePath = "C:";
  armHandler(p, Handler::Conversion);  // as after a row: the guarded step is the general handler's
  EXPECT_THROW(guarded(2), StopRun);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(p.run.end.exitCode, 70);
  EXPECT_EQ(log(), "? 14:05:09  record locked () errortag  2\r\n");
}

TEST_F(FreezeRetryTest, AStepThatSucceedsPausesNothing) {
  p.mailer.semaphorePath = "C:";
  guarded(0);
  EXPECT_EQ(tries, 1);
  EXPECT_FALSE(std::filesystem::exists(tp.posixPath("imsleep.now")));
  EXPECT_EQ(p.errors.armed, Handler::General);
}

// The pause itself fails (here its directory is missing; under a descriptor
// limit its first open): the step's failure is reported, naming the step's file.
TEST_F(FreezeRetryTest, APauseThatFailsLeavesTheStepsFailureToReport) {
  p.mailer.semaphorePath = "C:\\MISSING";
  EXPECT_THROW(withFreezeRetry(p, [&] {
                 ++tries;
                 throw RunError{67, "POINTS24.066"};
               }),
               StopRun);
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(p.run.end.exitCode, 67);
  EXPECT_EQ(log(), "? 14:05:09  too many opened files  (POINTS24.066) errortag  2\r\n");
}

}  // namespace
}  // namespace korvane
