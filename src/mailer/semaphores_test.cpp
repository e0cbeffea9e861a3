#include "mailer/semaphores.h"

#include <filesystem>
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
const std::set<std::string> kFreezeFiles = {"imsleep.now", "fdfreeze.all", "fmfreeze.all"};

class SemaphoresTest : public ::testing::Test {
 protected:
  SemaphoresTest() {
    std::filesystem::create_directories(tp.posixPath("SEM"));
    p.mailer.semaphorePath = "C:\\SEM";
    p.settings.taskNumber = "1";
    p.run.startDirectory = "C:\\";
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
  openLog(p, "KORVANE.LOG");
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
  releaseMailer(p);
  EXPECT_EQ(files(), std::set<std::string>{"fdalive.2"});
  releaseMailer(p);
  EXPECT_EQ(files(), std::set<std::string>{"fdalive.2"});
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
