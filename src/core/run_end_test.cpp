/*
 * Tests how closeOf turns a RunEnd and an Audience into the exit code, the closing log line and
 * stderr's last line, and how a Program's end is built up by noteRunEnd, noteLateSignal,
 * noteMailerLeft and noteShutdownFailure. The first test is a table checked row by row; the others
 * drive one Program through those calls in order and check that the first end recorded is kept,
 * and that a late signal or the release's number fills only an end that had none. The helpers let
 * a table row alter a designated-initializer literal or a signalEnd result inline.
 */
#include "core/run_end.h"

#include <string>

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace korvane {
namespace {

// Takes the end by value and returns the altered copy, so it wraps a brace literal or signalEnd's
// result in place.
RunEnd withMailerLeft(RunEnd end, int number) {
  end.mailerLeft = number;
  return end;
}

// Sets the number and its text together; the table expects them as exit code and reason above any
// error or signal.
RunEnd withShutdownFailure(RunEnd end, int number, const std::string& text) {
  end.shutdownFailure = number;
  end.shutdownReason = text;
  return end;
}

// Lets a signal end stand for a setup that stopped before any closing line was due.
RunEnd withoutClosingLine(RunEnd end) {
  end.closingLine = false;
  return end;
}

// Every way a run ends, and what it comes to: the exit code, the closing log
// line and stderr's last line, for nobody watching (cron) and for a drawn
// screen.
TEST(RunEnd, EachEndComesToItsExitCodeClosingLineAndReason) {
  // Compared verbatim as reasons; the doubled backslashes are C++ escapes for single ones.
  const std::string frozen = "mailer still frozen: C:\\SEM\\imsleep.now";
  const std::string missing = "File not found C:\\NL\\POINTS24.066";
  // The default audience: nobody watching, nothing refused, no reason told yet.
  const Audience cron;
  const Audience screen{.watched = true};
  struct Case {
    const char* what;
    RunEnd end;
    Audience audience;
    int exitCode;
    std::string closingLine;
    std::string reason;
    // Defaults to false so most rows omit it; set only where the error line is expected to come
    // last on stderr.
    bool reasonWithheld = false;
  };
  // Signal exits are 128 plus the number: 15 gives 143, 1 gives 129, 10 gives 138, 2 gives 130.
  // Per these rows a shutdown failure outranks an error or a signal, and either of those outranks
  // the release's 57.
  const Case cases[] = {
      {"completed", {}, cron, 0, "have fun....", ""},
      {"completed after errors it went on after", {.why = missing}, cron, 0, "have fun....", ""},
      {"help, no closing line", {.closingLine = false}, cron, 0, "", ""},
      {"an error shown on stderr", {.exitCode = 53, .why = missing, .whyShown = true}, cron, 53, "have fun....", ""},
      {"an error withheld comes last", {.exitCode = 53, .why = missing}, cron, 53, "have fun....", missing, true},
      {"an end no error line tells", {.exitCode = 8, .closingLine = false}, cron, 8, "",
       "the run ended with exit code 8"},
      {"SIGTERM", signalEnd(15), cron, 143, "run stopped by SIGTERM", "run stopped by SIGTERM"},
      {"SIGHUP", signalEnd(1), cron, 129, "run stopped by SIGHUP", "run stopped by SIGHUP"},
      {"a signal without a name", signalEnd(10), cron, 138, "run stopped by signal 10", "run stopped by signal 10"},
      {"the watcher's signal needs no word", signalEnd(2), screen, 130, "run stopped by SIGINT", ""},
      {"a setup stopped, its reason told", withoutClosingLine(signalEnd(15)), {.reasonTold = true}, 143, "", ""},
      {"the release left a semaphore", withMailerLeft({.why = frozen, .whyShown = true}, 57), cron, 57,
       "have fun....", ""},
      {"the release left one, withheld", withMailerLeft({.why = frozen}, 57), cron, 57, "have fun....", frozen, true},
      {"the release left one after help", withMailerLeft({.closingLine = false, .why = frozen, .whyShown = true}, 57),
       cron, 57, "", ""},
      {"an error outranks what the release left", withMailerLeft({.exitCode = 8, .closingLine = false}, 57), cron, 8,
       "", "the run ended with exit code 8"},
      {"a signal outranks what the release left", withMailerLeft(signalEnd(15), 57), cron, 143,
       "run stopped by SIGTERM", "run stopped by SIGTERM"},
      {"a failing shutdown outranks the error", withShutdownFailure({.exitCode = 53, .why = missing}, 3, "bad path"),
       cron, 3, "have fun....", "bad path"},
      {"a failing shutdown outranks the signal", withShutdownFailure(signalEnd(15), 6, "bad handle"), screen, 6,
       "run stopped by SIGTERM", "bad handle"},
      {"a failing shutdown of a completed run", withShutdownFailure({}, 3, "bad path"), cron, 3, "have fun....",
       "bad path"},
      {"a reason told already", {.exitCode = 13, .closingLine = false}, {.reasonTold = true}, 13, "", ""},
      {"the screen shows no error that ends the run", {.exitCode = 76, .why = missing}, screen, 76, "have fun....",
       missing},
      {"nor a line of the shutdown", withShutdownFailure({}, 3, "bad path"), screen, 3, "have fun....", "bad path"},
      {"a refused run's screen said why", {.exitCode = 10, .closingLine = false, .why = missing},
       {.watched = true, .refused = true}, 10, "", ""},
      {"a screen with nothing to add", {.exitCode = 8, .closingLine = false}, screen, 8, "", ""},
  };
  // Each row is independent; SCOPED_TRACE labels any failure with the row's what.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // closeOf here needs no Program: only the end and the audience decide the result.
    const RunClose close = closeOf(c.end, c.audience);
    EXPECT_EQ(close.exitCode, c.exitCode);
    EXPECT_EQ(close.closingLine, c.closingLine);
    EXPECT_EQ(close.reason, c.reason);
    EXPECT_EQ(close.reasonWithheld, c.reasonWithheld);
  }
}

// The first end counts, and with it the error line that said why then; what
// the shutdown meets later is added to it, never written over it.
TEST(RunEnd, TheFirstEndCountsAndTheShutdownAddsToIt) {
  // TestPlatform lets the test set the stop signal number directly.
  testing::TestPlatform tp;
  Program p{tp.platform};
  p.errorEcho.lastError = "File not found C:\\NL\\POINTS24.066";
  p.errorEcho.lastErrorShown = true;
  // The error line in errorEcho at this call becomes the end's why and whyShown, as checked at the
  // end of the test.
  noteRunEnd(p, {.exitCode = 53});
  p.errorEcho.lastError = "mailer still frozen: C:\\SEM\\imsleep.now";
  p.errorEcho.lastErrorShown = false;
  // A second end with another code, another error line and no closing line; it is expected to
  // change nothing.
  noteRunEnd(p, {.exitCode = 76, .closingLine = false});
  tp.stop.number = 15;
  // Ignored: the run already ended with 53.
  noteLateSignal(p);
  // Also ignored, for the same reason.
  noteMailerLeft(p, 57);
  EXPECT_EQ(p.run.end.exitCode, 53);
  EXPECT_TRUE(p.run.end.closingLine);
  EXPECT_EQ(p.run.end.why, "File not found C:\\NL\\POINTS24.066");
  EXPECT_TRUE(p.run.end.whyShown);
  EXPECT_EQ(closeOf(p).exitCode, 53);
  // Added after the fact: the recorded end stays 53, but the close now reports 3 and the
  // shutdown's text.
  noteShutdownFailure(p, 3, "bad path");
  EXPECT_EQ(closeOf(p).exitCode, 3);
  EXPECT_EQ(closeOf(p).reason, "bad path");
}

// A signal that came when no safe point was left ends a run that ended
// without an exit code, unless the conversion had completed; it leaves the
// closing line as it was (written by then, or not due).
TEST(RunEnd, ALateSignalEndsOnlyARunThatHadNotCompleted) {
  struct Case {
    const char* what;
    int signal;
    bool completed;
    RunEnd before;
    int exitCode;
  };
  const Case cases[] = {
      {"help's wait", 15, false, {.closingLine = false}, 143},
      {"no signal", 0, false, {.closingLine = false}, 0},
      {"the conversion completed", 2, true, {}, 0},
      {"an error ended the run", 1, false, {.exitCode = 53}, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestPlatform tp;
    Program p{tp.platform};
    // The end is noted before the completed flag and the signal are set, as a run reaches them.
    noteRunEnd(p, c.before);
    p.run.completed = c.completed;
    tp.stop.number = c.signal;
    noteLateSignal(p);
    EXPECT_EQ(closeOf(p).exitCode, c.exitCode);
    // A late signal never changes the closing line, whichever row it is.
    EXPECT_EQ(p.run.end.closingLine, c.before.closingLine);
  }
}

// The freeze semaphores the release left give their number to a run that
// ended without one, and their line, logged last, says why.
TEST(RunEnd, WhatTheReleaseLeftSpeaksOnlyForARunEndingWithout) {
  // 8 stands for an end that already had a code, 0 for one that had none.
  for (const int before : {8, 0}) {
    SCOPED_TRACE(before);
    testing::TestPlatform tp;
    Program p{tp.platform};
    noteRunEnd(p, {.exitCode = before, .closingLine = false});
    p.errorEcho.lastError = "mailer still frozen: C:\\SEM\\imsleep.now";
    noteMailerLeft(p, 57);
    // 0 gives 57; 8 stays 8.
    EXPECT_EQ(closeOf(p).exitCode, before == 0 ? 57 : before);
    // The frozen-mailer line becomes the why only when the release's number is used.
    EXPECT_EQ(p.run.end.why, before == 0 ? p.errorEcho.lastError : "");
    EXPECT_FALSE(p.run.end.closingLine);
  }
}

}  // namespace
}  // namespace korvane
