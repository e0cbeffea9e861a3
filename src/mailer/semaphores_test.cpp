#include "mailer/semaphores.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log_file.h"
#include "core/run_end.h"
#include "support/forwarding_file_system.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

const std::string kBlankRow(80, ' ');

class SemaphoresTest : public ::testing::Test {
 protected:
  SemaphoresTest() {
    std::filesystem::create_directories(tp.posixPath("SEM"));
    p.mailer.semaphorePath = "C:\\SEM";
    p.settings.taskNumber = "1";
    p.run.startDirectory = "C:\\";
    openLog(p, "KORVANE.LOG");  // where each wait is logged
  }
  void touch(const std::string& name, const std::string& bytes = "") {
    testing::writeFile(tp.posixPath("SEM/" + name), bytes);
  }
  bool exists(const std::string& name) { return std::filesystem::exists(tp.posixPath("SEM/" + name)); }
  std::set<std::string> files() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tp.posixPath("SEM")))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::set<std::string> filesWith(std::set<std::string> names) {
    names.insert(kFreezeFiles.begin(), kFreezeFiles.end());
    return names;
  }
  std::string row(int n) { return tp.console.rowText(n); }
  std::int64_t elapsed() { return tp.clock.steadyMilliseconds(); }

  testing::TestPlatform tp;
  Program p{tp.platform};
};

TEST_F(SemaphoresTest, FreezesWithoutWaitingWhenNoOtherTaskIsWaitedFor) {
  struct Case {
    std::vector<std::string> before;
    std::set<std::string> after;  // besides the three freeze files
    bool announced;               // the "please wait" lines were shown
  };
  const std::vector<Case> cases = {
      {{}, {}, false},
      {{"fdalive.1", "fmalive.1"}, {}, false},  // the own task's are removed
      {{"fdalive.3", "fdfrozen.3"}, {"fdalive.3", "fdfrozen.3"}, true},
      {{"fmalive.3", "FMFROZEN.3"}, {"fmalive.3", "FMFROZEN.3"}, true},
      {{"imalive.255", "imfrozen.255"}, {"imalive.255", "imfrozen.255"}, true},
      {{"fdalive.x"}, {"fdalive.x"}, true},  // no task number: nothing to wait for
      {{"fdalive.256"}, {"fdalive.256"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.empty() ? "no alive file" : c.before.front());
    std::filesystem::remove_all(tp.posixPath("SEM"));
    std::filesystem::create_directories(tp.posixPath("SEM"));
    tp.console.clear();
    touch("fdfreeze.all", "left over");
    for (const std::string& name : c.before) touch(name);

    freezeMailer(p);

    EXPECT_EQ(files(), filesWith(c.after));
    EXPECT_EQ(testing::readFile(tp.posixPath("SEM/fdfreeze.all")), "left over");  // exists; not truncated
    EXPECT_EQ(elapsed(), 0);
    EXPECT_EQ(row(12), kBlankRow);
    EXPECT_EQ(row(13), kBlankRow);
    EXPECT_EQ(row(14).find(" please wait .....") == 29, c.announced) << row(14);
  }
}

TEST_F(SemaphoresTest, ALinkNamedLikeAFreezeFileIsRefusedAndItsTargetKept) {
  testing::writeFile(tp.posixPath("precious"), "kept");
  std::filesystem::create_symlink(tp.posixPath("precious"), tp.posixPath("SEM/imsleep.now"));
  const RunError failure = testing::runFailureOf([&] { freezeMailer(p); });
  EXPECT_EQ(failure.number, 75);
  EXPECT_EQ(failure.file, "C:\\SEM\\imsleep.now");
  EXPECT_EQ(testing::readFile(tp.posixPath("precious")), "kept");
  // The release deletes the link itself, never what it points at.
  releaseMailer(p);
  EXPECT_FALSE(std::filesystem::is_symlink(tp.posixPath("SEM/imsleep.now")));
  EXPECT_EQ(testing::readFile(tp.posixPath("precious")), "kept");
}

TEST_F(SemaphoresTest, WaitsUntilTheAliveTaskHasFrozen) {
  touch("fdalive.3");
  touch("imalive.1");  // the own InterMail task must acknowledge as well
  touch("imfrozen.1");
  std::vector<std::string> rowsWhileWaiting;
  std::int64_t lastSleep = 0;
  tp.clock.onSleep = [&](std::int64_t now) {
    EXPECT_LE(now - lastSleep, 100);
    lastSleep = now;
    if (rowsWhileWaiting.empty()) rowsWhileWaiting = {row(12), row(13), row(14)};
    if (now >= 10'000) touch("fdfrozen.3");
  };

  freezeMailer(p);

  EXPECT_GE(elapsed(), 10'000);
  EXPECT_LE(elapsed(), 10'100);
  ASSERT_EQ(rowsWhileWaiting.size(), 3u);
  EXPECT_EQ(rowsWhileWaiting[0].substr(19, 46), " Another task is active, I will set it asleep.");
  EXPECT_EQ(rowsWhileWaiting[1].substr(27, 25), " setting asleep all tasks");
  EXPECT_EQ(rowsWhileWaiting[2].substr(29, 18), " please wait .....");
  EXPECT_EQ(row(12), kBlankRow);
  EXPECT_EQ(row(13), kBlankRow);
  EXPECT_TRUE(exists("fdfreeze.all"));
}

TEST_F(SemaphoresTest, ATaskThatNeverFreezesEndsTheRunAfter35Seconds) {
  touch("imalive.1");
  EXPECT_THROW(freezeMailer(p), StopRun);
  EXPECT_GE(elapsed(), 35'000);
  EXPECT_LE(elapsed(), 35'100);
  EXPECT_EQ(p.run.end.exitCode, 8);
  EXPECT_FALSE(p.run.end.closingLine);
  EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")),
            "? 14:05:44  C:\\SEM\\imfrozen.1 not there after 35 seconds, mailer not frozen, run abandoned\r\n");
  releaseMailer(p);  // as the shutdown that the run unwinds to does
  EXPECT_EQ(files(), std::set<std::string>{"imalive.1"});
}

// The 35 seconds bound all waits of a run together: a retried open that
// pauses the mailer again waits only for what is left of them (here 5 s after
// a first wait of 30 s). Each wait is logged with its length; a wait that runs
// out after the tasks had frozen once does not claim the mailer never froze.
TEST_F(SemaphoresTest, AllWaitsOfARunShareThe35Seconds) {
  struct Case {
    std::int64_t answerAfter;  // of the second wait (the clock moves in polls of 100 ms)
    bool endsTheRun;
    std::string lastLine;
  };
  const Case cases[] = {
      {4'900, false, "+ 14:05:43  mailer frozen after 4 seconds of waiting\r\n"},
      {5'100, true,
       "? 14:05:44  C:\\SEM\\fdfrozen.3 not there after 5 seconds, the run's 35 seconds of waiting used up, "
       "run abandoned\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answerAfter);
    testing::TestPlatform tp;
    Program p{tp.platform};
    std::filesystem::create_directories(tp.posixPath("SEM"));
    p.mailer.semaphorePath = "C:\\SEM";
    p.settings.taskNumber = "1";
    openLog(p, "KORVANE.LOG");
    testing::writeFile(tp.posixPath("SEM/fdalive.3"), "");
    std::int64_t answerAt = 30'000;
    tp.clock.onSleep = [&](std::int64_t now) {
      if (now >= answerAt) testing::writeFile(tp.posixPath("SEM/fdfrozen.3"), "");
    };
    freezeMailer(p);
    EXPECT_EQ(p.freeze.waitedMilliseconds, 30'000);

    std::filesystem::remove(tp.posixPath("SEM/fdfrozen.3"));  // the task answers again only later
    answerAt = tp.clock.steadyMilliseconds() + c.answerAfter;
    bool ended = false;
    try {
      freezeMailer(p);
    } catch (const StopRun&) {
      ended = true;
    }
    EXPECT_EQ(ended, c.endsTheRun);
    EXPECT_EQ(p.run.end.exitCode, c.endsTheRun ? 8 : 0);
    EXPECT_EQ(p.freeze.waitedMilliseconds, c.endsTheRun ? 35'000 : 30'000 + c.answerAfter);
    EXPECT_EQ(tp.clock.steadyMilliseconds(), 30'000 + std::min<std::int64_t>(c.answerAfter, 5'000));
    EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")),
              "+ 14:05:39  mailer frozen after 30 seconds of waiting\r\n" + c.lastLine);
  }
}

// Once the run's 35 seconds are used up, a further pause does not wait at all
// for a task that has not answered.
TEST_F(SemaphoresTest, AUsedUpWaitEndsAtOnce) {
  touch("fdalive.3");
  p.freeze = {.waitedMilliseconds = 35'000, .tasksFrozen = true};
  EXPECT_THROW(freezeMailer(p), StopRun);
  EXPECT_EQ(elapsed(), 0);
  EXPECT_EQ(p.run.end.exitCode, 8);
}

// A signal ends the wait at its next poll, the orderly way (the closing log
// line names it).
TEST_F(SemaphoresTest, AStopRequestEndsTheWait) {
  touch("fdalive.3");
  tp.clock.onSleep = [&](std::int64_t elapsed) {
    if (elapsed == 1'000) tp.stop.number = 15;
  };
  EXPECT_THROW(freezeMailer(p), StopRun);
  EXPECT_EQ(elapsed(), 1'000);
  EXPECT_EQ(p.run.end.exitCode, 143);
  EXPECT_EQ(p.run.end.signal, 15);
  EXPECT_TRUE(p.run.end.closingLine);
}

// One run at a time: the lock is held by one open file description, here the
// test's own, as it would be by another live run. Clearing the directory
// (a batch file deleting every file in it) does not take it away.
TEST_F(SemaphoresTest, TheRunLockIsHeldByOneRunAtATime) {
  auto other = tp.files.lockDirectory("C:\\SEM\\");
  for (const char* name : {"korvane.lck", "imsleep.now"}) {
    touch(name);
    std::filesystem::remove(tp.posixPath(std::string("SEM/") + name));
  }
  EXPECT_FALSE(takeRunLock(p));
  EXPECT_FALSE(mayRelease(p));
  other.reset();  // the other run ended (or died: the kernel drops its lock)
  EXPECT_TRUE(takeRunLock(p));
  EXPECT_TRUE(takeRunLock(p));  // held already
  EXPECT_EQ(testing::runErrorOf([&] { tp.files.lockDirectory("C:\\SEM"); }), 70);
  EXPECT_EQ(files(), std::set<std::string>{});  // the lock leaves no file behind
}

// Where the file system cannot lock a directory, the file korvane.lck in it
// holds the lock instead. Only taking the lock makes it: where it is missing
// nobody holds it, and the release goes on without making it.
TEST_F(SemaphoresTest, WithoutDirectoryLocksTheLockFileHoldsTheLock) {
  testing::NoDirectoryLocks files(tp.files);
  Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
  Program run(platform);
  run.mailer.semaphorePath = "C:\\SEM";
  EXPECT_TRUE(mayRelease(run));
  EXPECT_FALSE(exists("korvane.lck"));
  auto other = tp.files.lockFile("C:\\SEM\\korvane.lck");
  EXPECT_FALSE(mayRelease(run));
  EXPECT_FALSE(takeRunLock(run));
  other.reset();
  EXPECT_TRUE(takeRunLock(run));
  EXPECT_EQ(testing::runErrorOf([&] { tp.files.lockFile("C:\\SEM\\korvane.lck"); }), 70);
}

// Where no lock can be taken, no other run holds one: the shutdown releases
// as before, and a run that needs the lock meets the error. The messages
// name a drive's root with its backslash.
TEST_F(SemaphoresTest, ALockThatCannotBeTakenLeavesTheReleaseAsItWas) {
  p.mailer.semaphorePath = "C:\\MISSING";
  EXPECT_TRUE(mayRelease(p));
  const RunError failure = testing::runFailureOf([&] { takeRunLock(p); });
  EXPECT_EQ(failure.number, 76);
  EXPECT_EQ(failure.file, "C:\\MISSING");
  p.mailer.semaphorePath = "C:";
  EXPECT_EQ(runLockName(p), "C:\\");
}

// The 35 seconds count from the start of the whole wait, not per task, and
// end it as soon as they have passed with a task still awake. Each sleep of
// the wait moves the clock to the next moment of the case, where a frozen
// file may appear.
TEST_F(SemaphoresTest, TheWaitEndsWhen35SecondsHavePassedWithATaskAwake) {
  struct Moment {
    std::int64_t at;
    std::string frozen;  // created then; empty: none
  };
  struct Case {
    const char* what;
    std::vector<std::string> alive;
    std::vector<Moment> moments;
    bool endsTheRun;  // at 35 s exactly
  };
  const std::vector<Case> cases = {
      {"awake at 34.999 s", {"fdalive.3"}, {{34'999, ""}, {35'099, "fdfrozen.3"}}, false},
      {"awake at 35 s", {"fdalive.3"}, {{35'000, ""}, {35'100, "fdfrozen.3"}}, true},
      {"second task awake at 34.999 s",
       {"fdalive.3", "fdalive.4"},
       {{20'000, "fdfrozen.3"}, {34'999, ""}, {35'099, "fdfrozen.4"}},
       false},
      {"second task awake at 35 s",
       {"fdalive.3", "fdalive.4"},
       {{20'000, "fdfrozen.3"}, {35'000, ""}, {35'100, "fdfrozen.4"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tp.posixPath("SEM"));
    std::filesystem::create_directories(tp.posixPath("SEM"));
    tp.clock.set({1997, 3, 7, 14, 5, 9});
    p.freeze = {};  // each case is a run of its own
    for (const std::string& name : c.alive) touch(name);
    std::size_t next = 0;
    tp.clock.onSleep = [&](std::int64_t now) {
      if (next == c.moments.size()) return;
      const Moment& moment = c.moments[next++];
      if (moment.at > now) tp.clock.advance(moment.at - now);
      if (!moment.frozen.empty()) touch(moment.frozen);
    };
    bool ended = false;
    try {
      freezeMailer(p);
    } catch (const StopRun&) {
      ended = true;
    }
    EXPECT_EQ(ended, c.endsTheRun);
    if (ended) {
      EXPECT_EQ(elapsed(), 35'000);
    }
  }
}

TEST_F(SemaphoresTest, TasksZeroTo255AreWaitedFor) {
  for (const std::string task : {"0", "255", "256"}) {
    SCOPED_TRACE(task);
    std::filesystem::remove_all(tp.posixPath("SEM"));
    std::filesystem::create_directories(tp.posixPath("SEM"));
    tp.clock.set({1997, 3, 7, 14, 5, 9});
    touch("imalive." + task);
    tp.clock.onSleep = [&](std::int64_t now) {
      if (now >= 1'000) touch("imfrozen." + task);
    };
    freezeMailer(p);
    if (task == "256") {
      EXPECT_EQ(elapsed(), 0);
    } else {
      EXPECT_GE(elapsed(), 1'000);
    }
  }
}

TEST_F(SemaphoresTest, ShellModeLeavesTheSemaphoreDirectoryAlone) {
  p.run.shellMode = true;
  touch("fdalive.1");
  touch("fdalive.3");
  freezeMailer(p);
  EXPECT_EQ(files(), (std::set<std::string>{"fdalive.1", "fdalive.3"}));
  EXPECT_EQ(elapsed(), 0);
}

TEST_F(SemaphoresTest, ReleaseDeletesTheFreezeFilesThatExist) {
  touch("fdfreeze.all");
  touch("imsleep.now");
  touch("fdalive.2");
  EXPECT_TRUE(releaseMailer(p).empty());  // a missing one is no failure
  EXPECT_EQ(files(), std::set<std::string>{"fdalive.2"});
  EXPECT_TRUE(releaseMailer(p).empty());
  EXPECT_EQ(files(), std::set<std::string>{"fdalive.2"});
}

// Another process's sharing claim on a freeze file (a reader of the
// semaphore directory may take one) does not keep the mailer frozen.
TEST_F(SemaphoresTest, TheReleaseDeletesFreezeFilesOthersHoldOpen) {
  for (const Share share : {Share::DenyNone, Share::DenyWrite, Share::DenyReadWrite}) {
    SCOPED_TRACE(static_cast<int>(share));
    std::vector<std::unique_ptr<File>> readers;
    for (const char* name : kFreezeFiles) {
      touch(name);
      readers.push_back(tp.files.open(std::string("C:\\SEM\\") + name, OpenMode::Binary, share, Access::Read));
    }
    EXPECT_EQ(releaseMailer(p).size(), 0u);
    EXPECT_EQ(files(), std::set<std::string>{});
  }
}

// A node whose semaphore directory C:\SEM holds every freeze file, with no
// screen drawn (its lines go to stderr).
void plantFreezeFiles(testing::TestPlatform& tp) {
  tp.display.whole = false;
  std::filesystem::create_directories(tp.posixPath("SEM"));
  for (const char* name : kFreezeFiles) testing::writeFile(tp.posixPath(std::string("SEM/") + name), "");
}

// Each freeze file is tried whatever became of the others; those left are
// named in one error line, in the log and on stderr, and the first one's
// error number ends the run. A release that leaves none says nothing.
TEST_F(SemaphoresTest, FreezeFilesTheReleaseLeavesAreSaid) {
  struct Failing : testing::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    bool removeEntry(const std::string& path) override {
      for (const auto& [name, number] : failures) {
        if (path.ends_with(name)) throw RunError{number, path};
      }
      return ForwardingFileSystem::removeEntry(path);
    }
    std::map<std::string, int> failures;
  };
  struct Case {
    std::map<std::string, int> failures;
    std::string left;  // the names the line gives; empty: no line
    int exitCode;
  };
  const std::vector<Case> cases = {
      {{}, "", 0},
      {{{"imsleep.now", 57}}, "C:\\SEM\\imsleep.now", 57},
      {{{"fmfreeze.all", 70}, {"fdfreeze.all", 75}}, "C:\\SEM\\fdfreeze.all, C:\\SEM\\fmfreeze.all", 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    testing::TestPlatform tp;
    plantFreezeFiles(tp);
    Failing files(tp.files);
    files.failures = c.failures;
    Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
    Program run(platform);
    run.mailer.semaphorePath = "C:\\SEM";
    run.conversion.listFileName = "POINTS24.066";  // the list read last is no part of the line
    openLog(run, "KORVANE.LOG");

    const std::vector<RunError> left = releaseMailer(run);
    reportMailerStillFrozen(run, left);

    EXPECT_EQ(left.size(), c.failures.size());
    for (const char* name : kFreezeFiles) {
      EXPECT_EQ(std::filesystem::exists(tp.posixPath(std::string("SEM/") + name)), c.failures.contains(name)) << name;
    }
    const std::string line = c.left.empty() ? "" : "mailer still frozen: " + c.left;
    EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")), line.empty() ? "" : "? 14:05:09  " + line + "\r\n");
    EXPECT_EQ(tp.display.errorLines, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
    EXPECT_EQ(left.empty() ? 0 : left.front().number, c.exitCode);  // the number the run's end takes
  }
}

// Whatever fails on the way to a semaphore (the walk to its directory, a
// descriptor), the line names the semaphore. It is said to keep the mailer
// frozen only where it is known to be there: the run made it, or a look finds
// it; where the run made none and no look is possible (no descriptor left),
// the line says the semaphores were not checked.
TEST_F(SemaphoresTest, TheReleaseNamesEachSemaphoreItLeaves) {
  struct Failing : testing::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    bool removeEntry(const std::string&) override { throw RunError{number, "C:\\SEM"}; }
    bool entryExists(const std::string& path) override {
      if (blind) throw RunError{number, "C:\\SEM"};
      return ForwardingFileSystem::entryExists(path);
    }
    int number = 67;
    bool blind = false;
  };
  struct Case {
    bool made;   // the run made the semaphores
    bool blind;  // no look at the directory is possible
    int number;
    std::string line;
  };
  const std::string all = "C:\\SEM\\imsleep.now, C:\\SEM\\fdfreeze.all, C:\\SEM\\fmfreeze.all";
  const Case cases[] = {
      {true, true, 75, "mailer still frozen: " + all},
      {false, false, 57, "mailer still frozen: " + all},
      {false, true, 67, "freeze semaphores not checked: " + all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testing::TestPlatform tp;
    plantFreezeFiles(tp);
    Failing files(tp.files);
    files.number = c.number;
    files.blind = c.blind;
    Platform platform{files, tp.console, tp.keyboard, tp.clock, tp.environment, tp.stop};
    Program run(platform);
    run.mailer.semaphorePath = "C:\\SEM";
    run.freeze.semaphoreMade = c.made;
    openLog(run, "KORVANE.LOG");

    const std::vector<RunError> left = releaseMailer(run);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].file, "C:\\SEM\\imsleep.now");
    reportMailerStillFrozen(run, left);
    EXPECT_EQ(testing::readFile(tp.posixPath("KORVANE.LOG")), "? 14:05:09  " + c.line + "\r\n");
    EXPECT_EQ(tp.display.errorLines, std::vector<std::string>{c.line});
    EXPECT_EQ(left.front().number, c.number);
  }
}

TEST_F(SemaphoresTest, AFreezeFileThatCannotBeCreatedIsAnError) {
  p.mailer.semaphorePath = "C:\\MISSING";
  try {
    freezeMailer(p);
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number, 76);
    EXPECT_EQ(error.file, "C:\\MISSING\\imsleep.now");
  }
}

}  // namespace
}  // namespace korvane
