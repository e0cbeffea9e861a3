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

namespace korvane {

namespace {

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

// A conversion holds the semaphore directory's lock before it freezes the
// mailer. When another live run holds it, this run ends at once, touching no
// semaphore: releasing them would wake the mailer under the other run.
void holdRunLock(Program& p) {
  if (takeRunLock(p)) return;
  const std::string lockName = runLockName(p);
  logMarkOrStderr(p, '?', "another run holds " + lockName + ", nothing done");
  Console& console = p.platform.console;
  clearScreen(console);
  printLine(console, "");
  printLine(console, "KORVANE is running already (" + lockName + " is held), nothing done");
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
// file is created, so that a name the run cannot write fails here. Then the
// new private nodelist is started beside it, under its temporary name. Each
// try names the file again: pausing the mailer names its semaphores in
// between.
void preparePrivateNodelist(Program& p) {
  FileSystem& files = p.platform.files;
  const std::string& name = p.settings.privateNodelistFile;
  std::unique_ptr<File> probe;
  withFreezeRetry(p, [&] {
    p.run.currentFileName = name;
    const Access access = files.fileExists(name) ? Access::Read : Access::ReadWrite;
    probe = files.open(name, OpenMode::Binary, Share::DenyNone, access);
  });
  probe->close();
  withFreezeRetry(p, [&] { startPrivateNodelist(p); });
}

void convert(Program& p) {
  Console& console = p.platform.console;
  requireConfigurationFile(p);
  drawBox(console, 11, 4, 5, 72, 3);
  drawBox(console, 18, 4, 3, 72, 3);
  drawBox(console, 21, 4, 3, 72, 3);
  p.run.shellMode = p.run.commandLine.find("/SHELL") != std::string::npos;
  // A mailer without tasks to pause still takes the lock: two runs must not
  // write one private nodelist at once.
  if (!p.run.shellMode) holdRunLock(p);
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
  // for a key, the shutdown itself) still tells in the exit code.
  const int stopSignal = p.platform.stop.signalNumber();
  if (exitCode == 0 && stopSignal != 0) exitCode = kExitSignalBase + stopSignal;
  try {
    // While another live run holds the semaphore directory, its freeze is
    // not this run's to release.
    if (pausesMailer(p) && mayRelease(p)) releaseMailer(p);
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
