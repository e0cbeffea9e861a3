#include "driver/run_sequence.h"

#include "config/config_record.h"
#include "conversion/pointlist_reader.h"
#include "core/directories.h"
#include "core/log_file.h"
#include "errors/error_handler.h"
#include "mailer/semaphores.h"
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
  throw ProgramExit{0};
}

void writeOpeningRecord(Program& p) {
  const RunState& run = p.run;
  p.log.logLine = run.lineBreak + "----------  " + run.todayText + " " + run.programTitle +
                  run.lineBreak + "# " + timeOfDay(p) + policyText(p.settings.policyCode);
  writeLogLine(p);
}

// Every run rebuilds the private nodelist from nothing. The test-open finds a
// file that another process holds exclusively (the mailer pauses and the open
// is tried once more) before the old file is deleted; a missing file is
// created, so that a name the run cannot write fails here. Each try names the
// file again: pausing the mailer names its semaphores in between.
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
  withFreezeRetry(p, [&] {
    p.run.currentFileName = name;
    if (files.fileExists(name)) files.removeFile(name);
  });
}

void convert(Program& p) {
  Console& console = p.platform.console;
  requireConfigurationFile(p);
  drawBox(console, 11, 4, 5, 72, 3);
  drawBox(console, 18, 4, 3, 72, 3);
  drawBox(console, 21, 4, 3, 72, 3);
  p.run.shellMode = p.run.commandLine.find("/SHELL") != std::string::npos;
  freezeMailer(p);
  printAt(console, 14, 22, "using Zone:          Net:", 3);
  loadConfiguration(p);
  const std::string workingFor = " working for " + p.settings.sysopName + " ";
  printAt(console, 16, centredColumn(workingFor), workingFor, 3);
  enterDirectory(p, p.settings.nodelistPath, 8, 9);
  writeOpeningRecord(p);
  p.output.outputFileName = p.settings.privateNodelistFile;
  if (!p.run.eachMode) preparePrivateNodelist(p);
  convertAllLists(p);
}

}  // namespace

void runConversion(Program& p) {
  try {
    try {
      convert(p);
    } catch (const RunError& error) {
      raiseError(p, error.number);
    }
  } catch (const RunAbort&) {
  }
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
  p.log.logLine = "- " + timeOfDay(p) + "  have fun....";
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
  int exitCode = 0;
  try {
    if (!p.run.shellMode) releaseMailer(p);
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
