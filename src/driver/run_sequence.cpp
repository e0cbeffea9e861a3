#include "driver/run_sequence.h"

#include <iostream>

#include "config/config_record.h"
#include "conversion/pointlist_reader.h"
#include "conversion/private_nodelist.h"
#include "core/directories.h"
#include "core/log_file.h"
#include "core/run_end.h"
#include "core/run_stop.h"
#include "errors/error_handler.h"
#include "mailer/semaphores.h"
#include "platform/dos_path.h"
#include "screen/primitives.h"
#include "util/path_helpers.h"

namespace korvane {

namespace {

constexpr int kRecordLocked = 70;
// How long a start log held by another program is waited for once this run
// holds the lock: a conversion that lost the lock ends within milliseconds.
constexpr int kStartLogAttempts = 10;
constexpr int kStartLogPause = 100;

// The configuration file of a conversion run: the located name, else
// "setup.kr"; without either the run stops before anything is touched.
void requireConfigurationFile(Program& p) {
  FileSystem& files = p.platform.files;
  if (files.fileExists(p.run.configFile)) return;
  p.run.configFile = "setup.kr";
  if (files.fileExists(p.run.configFile)) return;
  Console& console = p.platform.console;
  clearScreen(console);
  printLine(console, "");
  printLine(console, "KORVANE-Configurationfile not found, please run KORVANE /SETUP");
  closeAllFiles(p);
  console.finish();
  throw ProgramExit{kExitNoConfiguration};
}

// This run holds the lock: a start log that was held was not held by a live
// conversion, unless by one that lost the lock to this run and is ending now.
// It is tried again for a moment.
void retryStartLog(Program& p) {
  std::string name = p.run.startDirectory;
  stripTrailingBackslash(name);
  name += "\\KORVANE.LOG";
  for (int attempt = 0; attempt < kStartLogAttempts && p.run.startLogError == kRecordLocked; ++attempt) {
    p.platform.clock.sleepMilliseconds(kStartLogPause);
    try {
      openLog(p, name);
      p.run.startLogError = 0;
    } catch (const RunError& error) {
      p.run.startLogError = error.number;
    }
  }
}

// A conversion holds the semaphore directory's lock before it freezes the
// mailer. When another live run holds it, this run ends at once, touching no
// semaphore: releasing them would wake the mailer under the other run.
void holdRunLock(Program& p) {
  if (takeRunLock(p)) {
    retryStartLog(p);
    requireStartLog(p);
    return;
  }
  const std::string lockName = runLockName(p);
  logMarkOrStderr(p, '?', "another run holds the semaphore directory " + lockName + ", nothing done");
  Console& console = p.platform.console;
  clearScreen(console);
  printLine(console, "");
  printLine(console, "KORVANE is running already (semaphore directory " + lockName + " held), nothing done");
  closeAllFiles(p);
  console.finish();
  throw ProgramExit{kExitAnotherRun};
}

bool isAbsolutePath(const std::string& path) {
  const DosPath parsed = parseDosPath(path);
  return parsed.drive != 0 && parsed.rooted;
}

void writeOpeningRecord(Program& p) {
  const RunState& run = p.run;
  p.log.logLine = run.lineBreak + "----------  " + run.todayText + " " + run.programTitle +
                  run.lineBreak + "# " + timeOfDay(p.platform.clock) + policyText(p.settings.policyCode);
  writeLogLine(p);
}

// The test-open finds a private nodelist that another process holds
// exclusively (the mailer pauses and the open is tried once more); a missing
// file is created, so that a name the run cannot write fails here, and
// removed again: a run that ends early leaves none where there was none. Then
// the new private nodelist is started beside it, under its temporary name.
// Each try names the file again: pausing the mailer names its semaphores in
// between.
void preparePrivateNodelist(Program& p) {
  FileSystem& files = p.platform.files;
  const std::string& name = p.settings.privateNodelistFile;
  std::unique_ptr<File> probe;
  bool created = false;
  withFreezeRetry(p, [&] {
    p.run.currentFileName = name;
    created = !files.fileExists(name);
    probe = files.open(name, OpenMode::Binary, Share::DenyNone, created ? Access::ReadWrite : Access::Read);
  });
  probe->close();
  if (created) files.removeFile(name);
  withFreezeRetry(p, [&] { startPrivateNodelist(p); });
}

void convert(Program& p) {
  Console& console = p.platform.console;
  requireConfigurationFile(p);
  drawBox(console, 11, 4, 5, 72, 3);
  drawBox(console, 18, 4, 3, 72, 3);
  drawBox(console, 21, 4, 3, 72, 3);
  p.run.shellMode = p.run.commandLine.find("/SHELL") != std::string::npos;
  if (!p.run.shellMode) holdRunLock(p);
  requireStartLog(p);
  freezeMailer(p);
  printAt(console, 14, 22, "using Zone:          Net:", 3);
  loadConfiguration(p);
  const std::string workingFor = " working for " + p.settings.sysopName + " ";
  printAt(console, 16, centredColumn(workingFor), workingFor, 3);
  enterDirectory(p, p.settings.nodelistPath, 8, 9);
  // A relative nodelist directory (the setup accepts one) is taken once,
  // against the directory it was entered from: entered again from inside
  // itself, at every lookup, it would name a directory below.
  if (!isAbsolutePath(p.settings.nodelistPath)) p.settings.nodelistPath = p.platform.files.currentDirectory();
  writeOpeningRecord(p);
  p.output.outputFileName = p.settings.privateNodelistFile;
  if (!p.run.eachMode) preparePrivateNodelist(p);
  convertAllLists(p);
  if (!p.run.eachMode) withFreezeRetry(p, [&] { completePrivateNodelist(p); });
  p.run.completed = true;
}

void convertUntilTheEnd(Program& p) {
  try {
    try {
      convert(p);
    } catch (const RunError& error) {
      raiseError(p, error.number);
    }
  } catch (const RunAbort&) {
  } catch (const std::exception& failure) {
    // Unforeseen (out of memory, say): the run still ends the orderly way,
    // so that the mailer is released and the private nodelist kept.
    std::cerr << "korvane: " << failure.what() << '\n';
    noteRunEnd(p, kExitCouldNotStart);
    try {
      logMark(p, '?', std::string("unforeseen failure: ") + failure.what());
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

void runConversion(Program& p) {
  try {
    convertUntilTheEnd(p);
  } catch (const RunShutdown&) {
    abandonPrivateNodelist(p);
    throw;
  }
  // Pending only when the walk did not complete.
  abandonPrivateNodelist(p);
  completeRun(p);
}

void closeAllFiles(Program& p) {
  // Closing is best effort: a file that cannot be closed cleanly has nothing
  // left to lose, and the shutdown must go on.
  for (std::unique_ptr<File>* file : {&p.conversion.list, &p.output.privateNodelist}) {
    if (!*file) continue;
    try {
      (*file)->close();
    } catch (const RunError&) {
    }
    file->reset();
  }
  closeLog(p);
}

void completeRun(Program& p) {
  if (p.errors.errorNumber > 0) beep(p.platform.console);
  p.log.logLine = "- " + timeOfDay(p.platform.clock) +
                  (p.run.stopSignal != 0 ? "  run stopped by " + signalName(p.run.stopSignal) : "  have fun....");
  try {
    writeLogLine(p);
  } catch (const RunError& error) {
    // The handler armed now reports the failure; the run still ends here
    // instead of coming back to this step again and again.
    try {
      raiseError(p, error.number);
    } catch (const RunAbort&) {
    }
  }
  closeAllFiles(p);
  endRun(p);
}

void endRun(Program& p) {
  Console& console = p.platform.console;
  armHandler(p, Handler::Shutdown);
  int exitCode = p.run.exitCode;
  // A signal that came when the run had no safe point left (help mode's wait
  // for a key, the shutdown itself) still tells in the exit code, unless the
  // conversion had completed: its private nodelist is in place by then.
  const int stopSignal = p.platform.stop.signalNumber();
  if (exitCode == 0 && stopSignal != 0 && !p.run.completed) exitCode = kExitSignalBase + stopSignal;
  try {
    // While another live run holds the semaphore directory, its freeze is
    // not this run's to release.
    if (!p.run.shellMode && mayRelease(p)) releaseMailer(p);
    p.runLock.reset();
    enterDirectory(p, p.run.startDirectory);
    showProgress(console, 11, p.conversion.lastProgress);
    console.setCursor(24, 60);
    console.setCursorVisible(true);
    printLine(console, "ready, have fun ....");
  } catch (const RunError& error) {
    exitCode = error.number;
  }
  closeAllFiles(p);
  console.finish();
  throw ProgramExit{exitCode};
}

}  // namespace korvane
