#include "mailer/semaphores.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/log_file.h"
#include "core/run_end.h"
#include "mailer/mailer_kind.h"
#include "platform/files/file_system.h"
#include "screen/primitives.h"

namespace korvane {

namespace {

// The one-run lock is held on the semaphore directory itself; this file in it
// stands in where the file system cannot lock a directory.
constexpr char kRunLockFile[] = "korvane.lck";
// The task families, in the order their alive files are examined.
constexpr std::array<const char*, 3> kFamilies = {"fd", "fm", "im"};
constexpr int kHighestTask = 255;
constexpr std::int64_t kWaitLimitMilliseconds = 35'000;
// Long enough that a waiting run does not keep a processor busy, short enough
// that the run goes on soon after the last task has frozen.
constexpr int kPollMilliseconds = 100;
constexpr int kColour = 3;

std::string semaphoreName(const Program& p, const std::string& name) {
  return p.mailer.semaphorePath + "\\" + name;
}

void deleteIfExists(Program& p, const std::string& name) {
  const std::string path = semaphoreName(p, name);
  if (!p.platform.files.entryExists(path)) return;
  p.platform.files.removeFile(path);
}

bool anyAliveFile(Program& p) {
  for (const char* family : kFamilies) {
    if (!p.platform.files.findFirst(semaphoreName(p, std::string(family) + "alive.*")).empty()) return true;
  }
  return false;
}

std::string secondsText(std::int64_t milliseconds) {
  const std::int64_t seconds = milliseconds / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// One wait for the alive tasks, within what is left of the run's 35 seconds.
class FreezeWait {
 public:
  explicit FreezeWait(Program& p) : p_(p), start_(p.platform.clock.steadyMilliseconds()) {}

  // Polls until the frozen file exists; past the run's wait limit the run is
  // abandoned, and the log says which task's answer was missing.
  void untilExists(const std::string& path) {
    Clock& clock = p_.platform.clock;
    while (!p_.platform.files.entryExists(path)) {
      stopIfRequested(p_);
      if (p_.freeze.waitedMilliseconds + waited() >= kWaitLimitMilliseconds) {
        // A mailer that froze at an earlier wait may be frozen still: only
        // the task's answer is missing.
        const std::string why = p_.freeze.tasksFrozen
                                    ? " not there after " + secondsText(waited()) +
                                          ", the run's 35 seconds of waiting used up, run abandoned"
                                    : " not there after 35 seconds, mailer not frozen, run abandoned";
        p_.freeze.waitedMilliseconds += waited();
        logMarkOrStderr(p_, '?', path + why);
        stopRun(p_, {.exitCode = kExitWaitLimit, .closingLine = false});
      }
      clock.sleepMilliseconds(kPollMilliseconds);
    }
  }

  // Every alive task has answered: the wait counts against the run's limit,
  // and the log says how long it took.
  void ended() {
    p_.freeze.waitedMilliseconds += waited();
    p_.freeze.tasksFrozen = true;
    logMark(p_, '+', "mailer frozen after " + secondsText(waited()) + " of waiting");
  }

 private:
  std::int64_t waited() const { return p_.platform.clock.steadyMilliseconds() - start_; }

  Program& p_;
  std::int64_t start_;
};

void waitForAliveTasks(Program& p) {
  FreezeWait wait(p);
  for (int n = 0; n <= kHighestTask; ++n) {
    const std::string task = std::to_string(n);
    for (const char* family : kFamilies) {
      if (p.platform.files.entryExists(semaphoreName(p, family + ("alive." + task)))) {
        wait.untilExists(semaphoreName(p, family + ("frozen." + task)));
      }
    }
  }
  wait.ended();
}

// Whether a freeze semaphore the release could not delete is there: the run
// made it, or a look finds it. A look that fails too leaves it unknown.
bool knownToStay(Program& p, const RunError& left) {
  if (p.freeze.semaphoreMade) return true;
  try {
    return p.platform.files.entryExists(left.file);
  } catch (const RunError&) {
    return false;
  }
}

}  // namespace

bool pausesMailer(const Program& p) { return !p.run.shellMode && traitsOf(p.run.mailer).pausesTasks; }

void freezeMailer(Program& p) {
  if (!pausesMailer(p)) return;
  Console& console = p.platform.console;

  for (const char* name : kFreezeFiles) {
    // A semaphore only needs to exist: one already there is left as it is.
    p.platform.files.open(semaphoreName(p, name), OpenMode::Binary, Share::DenyNone, Access::Write)->close();
    p.freeze.semaphoreMade = true;
  }
  // The own task's alive files may be left over from this task's mailer.
  deleteIfExists(p, "fdalive." + p.settings.taskNumber);
  deleteIfExists(p, "fmalive." + p.settings.taskNumber);

  if (anyAliveFile(p)) {
    printAt(console, 12, 20, " Another task is active, I will set it asleep.", kColour);
    printAt(console, 13, 28, " setting asleep all tasks", kColour);
    printAt(console, 14, 30, " please wait .....", kColour);
    console.present();
    waitForAliveTasks(p);
    printAt(console, 12, 5, std::string(70, ' '), kColour);
    printAt(console, 13, 5, std::string(70, ' '), kColour);
  }
  printAt(console, 12, 10, std::string(60, ' '), kColour);
}

std::vector<RunError> releaseMailer(Program& p) {
  std::vector<RunError> left;
  for (const char* name : kFreezeFiles) {
    const std::string path = semaphoreName(p, name);
    try {
      p.platform.files.removeEntry(path);
    } catch (RunError& error) {
      // Whatever failed on the way (the directory, say), it is this
      // semaphore that stays.
      error.file = path;
      left.push_back(error);
    }
  }
  return left;
}

void reportMailerStillFrozen(Program& p, const std::vector<RunError>& left) {
  if (left.empty()) return;
  std::string frozen;
  std::string unknown;
  for (const RunError& error : left) {
    std::string& names = knownToStay(p, error) ? frozen : unknown;
    names += (names.empty() ? "" : ", ") + error.file;
  }
  if (!frozen.empty()) logErrorForStderr(p, "mailer still frozen: " + frozen);
  if (!unknown.empty()) logErrorForStderr(p, "freeze semaphores not checked: " + unknown);
}

std::string runLockName(const Program& p) {
  const std::string& directory = p.mailer.semaphorePath;
  return directory.empty() || directory.back() == ':' ? directory + "\\" : directory;
}

namespace {

// The lock of the semaphore directory: on the directory itself, or on the
// lock file in it where the file system cannot lock a directory. Without
// makeFile, a lock file that does not exist is held by nobody and is not made
// (nullptr): a run that needs no lock (help, setup) leaves none behind.
// Error 70 while another run holds it.
std::unique_ptr<FileLock> lockSemaphoreDirectory(Program& p, bool makeFile) {
  FileSystem& files = p.platform.files;
  std::unique_ptr<FileLock> lock = files.lockDirectory(runLockName(p));
  if (lock) return lock;
  const std::string lockFile = semaphoreName(p, kRunLockFile);
  if (!makeFile && !files.fileExists(lockFile)) return nullptr;
  return files.lockFile(lockFile);
}

}  // namespace

bool takeRunLock(Program& p) {
  if (p.runLock) return true;
  try {
    p.runLock = lockSemaphoreDirectory(p, true);
  } catch (const RunError& error) {
    if (error.number == kRecordLocked) return false;
    throw;
  }
  return true;
}

bool mayRelease(Program& p) {
  if (p.runLock) return true;
  try {
    p.runLock = lockSemaphoreDirectory(p, false);
  } catch (const RunError& error) {
    // Any other failure: no lock can be taken there (the directory is
    // missing, say), so no other run holds one either, and the release goes
    // on as it always did.
    return error.number != kRecordLocked;
  }
  return true;
}

}  // namespace korvane
