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
constexpr std::array<const char*, 3> kFreezeFiles = {"imsleep.now", "fdfreeze.all", "fmfreeze.all"};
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

// Polls until the frozen file exists; past the wait limit the run is
// abandoned, and the log says which task's answer was missing.
void waitUntilExists(Program& p, const std::string& path, std::int64_t waitStart) {
  Clock& clock = p.platform.clock;
  while (!p.platform.files.entryExists(path)) {
    stopIfRequested(p);
    if (clock.steadyMilliseconds() - waitStart >= kWaitLimitMilliseconds) {
      logMarkOrStderr(p, '?', path + " not there after 35 seconds, mailer not frozen, run abandoned");
      stopRun(p, {.exitCode = kExitWaitLimit, .closingLine = false});
    }
    clock.sleepMilliseconds(kPollMilliseconds);
  }
}

void waitForAliveTasks(Program& p) {
  const std::int64_t waitStart = p.platform.clock.steadyMilliseconds();
  for (int n = 0; n <= kHighestTask; ++n) {
    const std::string task = std::to_string(n);
    for (const char* family : kFamilies) {
      if (p.platform.files.entryExists(semaphoreName(p, family + ("alive." + task)))) {
        waitUntilExists(p, semaphoreName(p, family + ("frozen." + task)), waitStart);
      }
    }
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

void releaseMailer(Program& p) {
  for (const char* name : kFreezeFiles) deleteIfExists(p, name);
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
