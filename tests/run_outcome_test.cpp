// How a run ends, in-process: the exit code of every way it can end, the
// one-run lock of the semaphore directory, and the file its errors name.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "driver/startup.h"
#include "support/conversion_fixture.h"
#include "support/forwarding_file_system.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::kFreezeFiles;
using testing::kSampleList;
using testing::readFile;
using testing::TestPlatform;
using testing::writeFile;

namespace fs = std::filesystem;

// Row 1 is POINTS24 in zone 2; sitenames, differing phones, no flags, no lookup.
void writeSampleNode(TestPlatform& tp, const std::string& list = kSampleList) {
  writeFile(tp.posixPath("setup0.kr"), buildConfigRecord(testing::sampleNodeSettings("N")));
  writeFile(tp.posixPath("POINTS24.066"), list);
}

// A signal that arrives while the run waits for a mailer task to freeze.
std::function<void(TestPlatform&)> signalDuringTheFreezeWait(int number) {
  return [number](TestPlatform& tp) {
    writeSampleNode(tp);
    writeFile(tp.posixPath("fdalive.3"), "");
    tp.clock.onSleep = [&tp, number](std::int64_t elapsed) {
      if (elapsed >= 2'000) tp.stop.number = number;
    };
  };
}

// A task that answers frozen and takes its answer back whenever the run
// opens a list another process holds (refused once, so that the open is
// retried under a paused mailer): the retry waits only for what is left of
// the run's 35 seconds. Answering again within them, the run completes; not
// answering, it ends at 35 seconds in all, without saying that the mailer
// never froze. Each wait is logged with its length.
TEST(RunOutcome, RetriedOpensShareTheRunsOneWaitForTheMailer) {
  struct Case {
    std::int64_t answersAgainAfter;  // after the refused open; -1: never
    int exitCode;
    std::string secondWaitLine;
  };
  const Case cases[] = {
      {10'000, 0, "+ 14:05:39  mailer frozen after 10 seconds of waiting"},
      {-1, 8,
       "? 14:05:44  C:\\fdfrozen.3 not there after 15 seconds, the run's 35 seconds of waiting used up, run "
       "abandoned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitCode);
    TestPlatform tp;
    writeSampleNode(tp);
    writeFile(tp.posixPath("fdalive.3"), "");
    std::int64_t answerAt = 20'000;
    tp.clock.onSleep = [&](std::int64_t elapsed) {
      if (answerAt >= 0 && elapsed >= answerAt) writeFile(tp.posixPath("fdfrozen.3"), "");
    };
    struct RefusedOnce : testing::ForwardingFileSystem {
      using ForwardingFileSystem::ForwardingFileSystem;
      std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
        if (path == "POINTS24.066" && mode == OpenMode::Binary && !refused) {  // the conversion's open
          refused = true;
          takeBack();
          throw RunError{kRecordLocked, path};
        }
        return ForwardingFileSystem::open(path, mode, share, access);
      }
      bool refused = false;
      std::function<void()> takeBack;
    } files(tp.files);
    files.takeBack = [&] {
      fs::remove(tp.posixPath("fdfrozen.3"));
      answerAt = c.answersAgainAfter < 0 ? -1 : tp.clock.steadyMilliseconds() + c.answersAgainAfter;
    };
    Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
    EXPECT_EQ(runProgram("/C", platform), c.exitCode);
    EXPECT_TRUE(files.refused);
    const std::string log = readFile(tp.posixPath("KORVANE.LOG"));
    EXPECT_NE(log.find("+ 14:05:29  mailer frozen after 20 seconds of waiting\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(c.secondWaitLine + "\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("mailer not frozen"), std::string::npos) << log;
    for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(tp.posixPath(name))) << name;
  }
}

TEST(RunOutcome, TheExitCodeTellsHowTheRunEnded) {
  struct Case {
    const char* what;
    std::function<void(TestPlatform&)> setUp;
    int exitCode;
    std::string lastLogLine;  // the closing line of the log, or the line that explains the end
  };
  const std::vector<Case> cases = {
      {"completed, with a logged error it went on after",
       [](TestPlatform& tp) { writeSampleNode(tp, kSampleList + crlf({",9,No_Flags,Town,Ann,49-30-7,14400"})); }, 0,
       "- 14:05:09  have fun...."},
      {"configuration file missing", [](TestPlatform&) {}, 3, ""},
      {"a mailer task that never freezes",
       [](TestPlatform& tp) {
         writeSampleNode(tp);
         writeFile(tp.posixPath("imalive.1"), "");
       },
       8, "? 14:05:44  C:\\imfrozen.1 not there after 35 seconds, mailer not frozen, run abandoned"},
      {"another live run holds the semaphore directory", [](TestPlatform& tp) { writeSampleNode(tp); }, 10,
       "? 14:05:09  another run holds the semaphore directory C:\\, nothing done"},
      {"SIGHUP", signalDuringTheFreezeWait(1), 129, "- 14:05:11  run stopped by SIGHUP"},
      {"SIGINT", signalDuringTheFreezeWait(2), 130, "- 14:05:11  run stopped by SIGINT"},
      {"SIGTERM", signalDuringTheFreezeWait(15), 143, "- 14:05:11  run stopped by SIGTERM"},
      {"an error that ended the run",
       [](TestPlatform& tp) { writeSampleNode(tp, kSampleList + crlf({",1,Broken,Town"})); }, 5,
       "- 14:05:09  have fun...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform tp;
    c.setUp(tp);
    std::unique_ptr<FileLock> otherRun;
    if (c.exitCode == 10) otherRun = tp.files.lockDirectory("C:\\");
    EXPECT_EQ(runProgram("/C", tp.platform), c.exitCode);
    const std::string log = readFile(tp.posixPath("KORVANE.LOG"));
    EXPECT_TRUE(log.ends_with(c.lastLogLine.empty() ? "" : c.lastLogLine + "\r\n")) << log;
    for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(tp.posixPath(name))) << name;
  }
}

// Where stdout is no terminal, every end with a code other than 0 says why on
// stderr, last: its error line, or what no error line tells (a signal, an
// error of the shutdown itself).
enum class Shutdown { Sound, LeavesASemaphore, CannotReturn };

// The release fails on imsleep.now, or the return to the start directory
// after the release fails.
struct FailingShutdown : testing::ForwardingFileSystem {
  FailingShutdown(FileSystem& files, Shutdown shutdown) : ForwardingFileSystem(files), shutdown(shutdown) {}
  bool removeEntry(const std::string& path) override {
    released = true;
    if (shutdown == Shutdown::LeavesASemaphore && path.ends_with("imsleep.now")) throw RunError{70, path};
    return ForwardingFileSystem::removeEntry(path);
  }
  void changeDirectory(const std::string& path) override {
    if (shutdown == Shutdown::CannotReturn && released) throw RunError{76, path};
    ForwardingFileSystem::changeDirectory(path);
  }
  Shutdown shutdown;
  bool released = false;
};

TEST(RunOutcome, WithoutATerminalTheLastErrorLineSaysWhyTheRunEnded) {
  struct Case {
    const char* what;
    std::function<void(TestPlatform&)> setUp;
    int exitCode;
    std::string lastErrorLine;
    Shutdown shutdown = Shutdown::Sound;
  };
  const std::vector<Case> cases = {
      {"a mailer task that never freezes",
       [](TestPlatform& tp) {
         writeSampleNode(tp);
         writeFile(tp.posixPath("imalive.1"), "");
       },
       8, "C:\\imfrozen.1 not there after 35 seconds, mailer not frozen, run abandoned"},
      {"another live run holds the semaphore directory", [](TestPlatform& tp) { writeSampleNode(tp); }, 10,
       "another run holds the semaphore directory C:\\, nothing done"},
      {"SIGTERM", signalDuringTheFreezeWait(15), 143, "run stopped by SIGTERM"},
      {"an error that ended the run",
       [](TestPlatform& tp) { writeSampleNode(tp, kSampleList + crlf({",1,Broken,Town"})); }, 5,
       "private nodelist FDPOINT.PVT not written (reading POINTS24.066)"},
      {"a semaphore the release leaves", [](TestPlatform& tp) { writeSampleNode(tp, crlf({";A list"})); }, 70,
       "mailer still frozen: C:\\imsleep.now", Shutdown::LeavesASemaphore},
      {"an error of the shutdown", [](TestPlatform& tp) { writeSampleNode(tp, crlf({";A list"})); }, 76,
       "path not found (C:\\)", Shutdown::CannotReturn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform tp;
    tp.display.whole = false;
    c.setUp(tp);
    std::unique_ptr<FileLock> otherRun;
    if (c.exitCode == 10) otherRun = tp.files.lockDirectory("C:\\");
    FailingShutdown files(tp.files, c.shutdown);
    Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
    EXPECT_EQ(runProgram("/C", platform), c.exitCode);
    ASSERT_FALSE(tp.display.errorLines.empty());
    EXPECT_EQ(tp.display.errorLines.back(), c.lastErrorLine);
  }
}

// On a drawn screen the errors that end a conversion (a list line it cannot
// take apart, a missing reference nodelist) and those of the shutdown show
// nowhere: the line that says why comes on stderr, below the last screen. A
// run that completed, or one the person watching stopped after an error line,
// adds nothing.
TEST(RunOutcome, InATerminalTheErrorThatEndedTheRunComesBelowTheScreen) {
  // Ctrl-C while the reference nodelist is read stops the run at its next
  // safe point, after the lookup's error line.
  struct Interfering : FailingShutdown {
    Interfering(FileSystem& files, Shutdown shutdown, int* stop) : FailingShutdown(files, shutdown), stop(stop) {}
    std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
      if (stop && path.starts_with("NODELIST")) *stop = SIGINT;
      return FailingShutdown::open(path, mode, share, access);
    }
    int* stop;
  };
  struct Case {
    const char* what;
    std::string list;
    std::string lookup;
    int exitCode;
    std::vector<std::string> told;
    Shutdown shutdown = Shutdown::Sound;
    bool ctrlCAtTheLookup = false;
  };
  const std::string faultyLine = ",9,No_Flags,Town,Ann,49-30-7,14400";
  const std::vector<Case> cases = {
      {"completed, with a logged error", kSampleList + crlf({faultyLine}), "N", 0, {}},
      {"a line it cannot take apart", kSampleList + crlf({",1,Broken,Town"}), "N", 5,
       {"illegal function call (POINTS24.066 line 9): \",1,Broken,Town\": 4 fields, a point line needs 6 up to its "
        "phone"}},
      {"a missing reference nodelist", kSampleList, "Y", 53,
       {"NODELIST.001 does not exist (in POINTS24.066) [NODELIST.001 is @/NODELIST.001]"}},
      {"a semaphore the release leaves", kSampleList + crlf({faultyLine}), "N", 70,
       {"mailer still frozen: C:\\imsleep.now"}, Shutdown::LeavesASemaphore},
      {"an error of the shutdown", kSampleList + crlf({faultyLine}), "N", 76, {"path not found (C:\\)"},
       Shutdown::CannotReturn},
      {"stopped after an error line", kSampleList, "Y", 128 + SIGINT, {}, Shutdown::Sound, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform tp;
    Settings settings = testing::sampleNodeSettings("N");
    settings.nodelistLookup = c.lookup;
    writeFile(tp.posixPath("setup0.kr"), buildConfigRecord(settings));
    writeFile(tp.posixPath("POINTS24.066"), c.list);
    if (c.ctrlCAtTheLookup) writeFile(tp.posixPath("NODELIST.066"), crlf({";A no node"}));
    Interfering files(tp.files, c.shutdown, c.ctrlCAtTheLookup ? &tp.stop.number : nullptr);
    Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
    EXPECT_EQ(runProgram("/C", platform), c.exitCode);
    std::vector<std::string> told;
    for (const std::string& line : c.told) told.push_back(testing::withHostDirectory(line, tp.root.path()));
    EXPECT_EQ(tp.display.errorLines, told);
  }
}

// A failure nothing foresaw (here from the file system) still ends the run
// the orderly way: the mailer released, the private nodelist kept.
TEST(RunOutcome, AnUnforeseenFailureStillReleasesTheMailer) {
  TestPlatform tp;
  writeSampleNode(tp);
  writeFile(tp.posixPath("FDPOINT.PVT"), "old");
  struct Failing : testing::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share, Access access) override {
      if (path == "POINTS24.066") throw std::length_error("vector too long");
      return ForwardingFileSystem::open(path, mode, share, access);
    }
  } files(tp.files);
  Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
  EXPECT_EQ(runProgram("/C", platform), 2);
  EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{"vector too long"});
  EXPECT_EQ(readFile(tp.posixPath("FDPOINT.PVT")), "old");
  EXPECT_FALSE(fs::exists(tp.posixPath("FDPOINT.$$$")));
  for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(tp.posixPath(name))) << name;
  EXPECT_TRUE(readFile(tp.posixPath("KORVANE.LOG"))
                  .ends_with(crlf({"? 14:05:09  unforeseen failure: vector too long",
                                   "? 14:05:09  private nodelist FDPOINT.PVT left unchanged (reading POINTS24.066)",
                                   "- 14:05:09  have fun...."})));
}

// A second run while the first one converts: it touches none of the first
// run's semaphores. A conversion ends at once; a help run only leaves the
// release out; a /SHELL run touches no semaphore anyway and goes ahead.
TEST(RunOutcome, AnotherLiveRunsFreezeIsLeftAlone) {
  struct Case {
    const char* arguments;
    int exitCode;
    std::string lastLine;  // the last plain line
  };
  const Case cases[] = {
      {"/C", 10, "KORVANE is running already (semaphore directory C:\\ held), nothing done"},
      {"/H", 0, "ready, have fun ...."},
      {"/SHELL", 0, "ready, have fun ...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TestPlatform tp;
    writeSampleNode(tp);
    writeFile(tp.posixPath("FDPOINT.PVT"), "the first run's");
    auto firstRun = tp.files.lockDirectory("C:\\");
    for (const std::string& name : kFreezeFiles) writeFile(tp.posixPath(name), "");
    EXPECT_EQ(runProgram(c.arguments, tp.platform), c.exitCode);
    for (const std::string& name : kFreezeFiles) EXPECT_TRUE(fs::exists(tp.posixPath(name))) << name;
    EXPECT_EQ(tp.display.lines.back(), c.lastLine);
    if (c.exitCode == 10) {
      EXPECT_EQ(readFile(tp.posixPath("FDPOINT.PVT")), "the first run's");
      // The screen said why; stderr adds nothing below it.
      EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{});
    }
  }
}

// Where the file system cannot lock a directory, the file korvane.lck holds
// the one-run lock: a conversion makes it, and a run that takes no lock
// (help, setup) ends without making one, though its end looks for it.
TEST(RunOutcome, WithoutDirectoryLocksOnlyAConversionMakesTheLockFile) {
  struct Case {
    const char* arguments;
    std::vector<std::string> keys;
    bool made;
  };
  const Case cases[] = {
      {"/C", {}, true},
      {"/H", {}, false},
      // The table left, every stored answer taken, the sysop's name typed.
      {"/SETUP", {"\x1B", "\r", "\r", "\r", "\r", "\r", "J", "o", "e", "\r", "\r", "\r", "\r"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TestPlatform tp;
    writeSampleNode(tp);
    tp.keyboard.keys.assign(c.keys.begin(), c.keys.end());
    testing::NoDirectoryLocks files(tp.files);
    Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
    EXPECT_EQ(runProgram(c.arguments, platform), 0);
    EXPECT_EQ(fs::exists(tp.posixPath("korvane.lck")), c.made);
  }
}

// The log of the nodelist directory is held by a run that converts (with
// FD set, the start-up log is another file): the second run's error names
// the log, not the configuration file it read before.
TEST(RunOutcome, AHeldLogIsNamedInTheErrorLine) {
  TestPlatform tp;
  tp.environment.values["FD"] = "C:\\FD";
  std::string mailer(10200, '\0');
  for (const auto& [offset, text] : {std::pair<std::size_t, std::string>{9406, "C:\\FD"}, {9903, "C:\\NODES"},
                                     {10069, "Hans"}, {9619, "C:\\FD"}}) {
    mailer.replace(offset, text.size(), text);
  }
  writeFile(tp.posixPath("FD/setup.fd"), mailer);
  Settings settings;
  settings.pointlistTable = {};
  writeFile(tp.posixPath("NODES/setup0.kr"), buildConfigRecord(settings));
  writeFile(tp.posixPath("NODES/KORVANE.LOG"), "");
  auto firstRun = tp.files.open("NODES\\KORVANE.LOG", OpenMode::Append, Share::DenyWrite, Access::Write);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runProgram("/C", tp.platform), 70);
  // On stderr through the display, as every line there: without the log's
  // mark and time.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  const std::vector<std::string>& errors = tp.display.errorLines;
  const std::string held = "record locked (KORVANE.LOG) errortag  2 [KORVANE.LOG is " + tp.posixPath("NODES").string() +
                           "/KORVANE.LOG]";
  EXPECT_NE(std::find(errors.begin(), errors.end(), held), errors.end());
  for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(tp.posixPath("FD/" + name))) << name;
}

// KORVANE.LOG of the start directory held by another program at start-up: a
// conversion learns at the semaphore lock whether that is a live run (10);
// holding the lock itself, it waits a moment for the log, which a run that
// lost the lock to it gives up as it ends. Nothing else can tell: 70 (help
// is shown without the log).
TEST(RunOutcome, AHeldStartLogEndsTheRunAsTheLockTells) {
  struct Case {
    const char* what;
    const char* arguments;
    bool lockHeld;
    std::int64_t logFreedAt;  // ms into the wait; -1: never
    int exitCode;
  };
  const Case cases[] = {
      {"a live conversion holds both", "/C", true, -1, 10},
      {"a program that is not a conversion holds the log", "/C", false, -1, 70},
      {"the log is given up within the wait", "/C", false, 1'000, 0},
      {"the log is given up too late", "/C", false, 1'100, 70},
      {"help, which needs no log", "/H", false, -1, 0},
      {"setup", "/SETUP", false, -1, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform tp;
    writeSampleNode(tp);
    auto holder = tp.files.open("KORVANE.LOG", OpenMode::Append, Share::DenyWrite, Access::Write);
    std::unique_ptr<FileLock> otherRun;
    if (c.lockHeld) otherRun = tp.files.lockDirectory("C:\\");
    tp.clock.onSleep = [&](std::int64_t elapsed) {
      if (elapsed == c.logFreedAt) holder.reset();
    };
    EXPECT_EQ(runProgram(c.arguments, tp.platform), c.exitCode);
    if (c.exitCode == 70) {
      ASSERT_FALSE(tp.display.errorLines.empty());
      EXPECT_EQ(tp.display.errorLines.back(), "the log file KORVANE.LOG cannot be opened in the current directory (error 70)");
    }
    for (const std::string& name : kFreezeFiles) EXPECT_FALSE(fs::exists(tp.posixPath(name))) << name;
    EXPECT_EQ(fs::exists(tp.posixPath("FDPOINT.PVT")), c.exitCode == 0 && std::string(c.arguments) == "/C");
  }
}

}  // namespace
}  // namespace korvane
