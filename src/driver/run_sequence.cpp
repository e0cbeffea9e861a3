#include "driver/run_sequence.h"

#include "config/config_record.h"
#include "conversion/guarded_open.h"
#include "conversion/pointlist_reader.h"
#include "conversion/policies.h"
#include "conversion/private_nodelist.h"
#include "core/directories.h"
#include "core/error_echo.h"
#include "core/log_file.h"
#include "core/run_end.h"
#include "core/trusted_config.h"
#include "errors/error_handler.h"
#include "mailer/semaphores.h"
#include "platform/files/dos_path.h"
#include "screen/primitives.h"
#include "util/path_helpers.h"

namespace korvane {

namespace {

// How long a start log held by another program is waited for once this run
// holds the lock: a conversion that lost the lock ends within milliseconds.
constexpr int kStartLogAttempts = 10;
constexpr int kStartLogPause = 100;

// Which files a run without a configuration file looked for, and where: the
// screen's text names neither, and with TASK=5 beside a setup0.kr nobody could
// tell that it wanted setup5.kr.
std::string missingConfigurationText(Program& p, const std::string& located) {
  FileSystem& files = p.platform.files;
  const std::string task = p.platform.environment.get("TASK").has_value() ? "TASK=" + p.settings.taskNumber
                                                                           : "TASK unset";
  const std::string directory = files.currentDirectory();
  std::string place = directory;
  try {
    place += " (" + files.posixPath(directory) + ")";
  } catch (const RunError&) {
  }
  return "no configuration file: neither " + located + " (" + task + ") nor setup.kr is in " + place +
         "; korvane /SETUP writes it";
}

// The record of a conversion run, read from the configuration file: the
// located name, else "setup.kr"; without either, or run as root with one
// others could change, the run stops before anything is touched.
std::string requireConfigurationFile(Program& p) {
  const std::string located = p.run.configFile;
  if (std::unique_ptr<File> file = openConfigurationFile(p, {located, "setup.kr"})) return readConfigRecord(*file);
  Console& console = p.platform.console;
  clearScreen(console);
  printLine(console, "");
  printLine(console, "KORVANE-Configurationfile not found, please run KORVANE /SETUP");
  tellEndReason(p, missingConfigurationText(p, located));
  stopRun(p, {.exitCode = kExitNoConfiguration, .closingLine = false});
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
    return;
  }
  const std::string lockName = runLockName(p);
  logMarkOrStderr(p, '?', "another run holds the semaphore directory " + lockName + ", nothing done");
  Console& console = p.platform.console;
  clearScreen(console);
  printLine(console, "");
  printLine(console, "KORVANE is running already (semaphore directory " + lockName + " held), nothing done");
  stopRun(p, {.exitCode = kExitAnotherRun, .closingLine = false});
}

bool isAbsolutePath(const std::string& path) {
  const DosPath parsed = parseDosPath(path);
  return parsed.drive != 0 && parsed.rooted;
}

void writeOpeningRecord(Program& p) {
  const RunState& run = p.run;
  logHeading(p, run.lineBreak + "----------  " + run.todayText + " " + run.programTitle + run.lineBreak + "# " +
                    timeOfDay(p.platform.clock) + policyText(policyCode(p.settings)));
}

void convert(Program& p) {
  Console& console = p.platform.console;
  // Read now: the record loaded once the mailer is frozen is the file checked
  // now, whatever is done to its name meanwhile.
  const std::string record = requireConfigurationFile(p);
  drawBox(console, 11, 4, 5, 72, 3);
  drawBox(console, 18, 4, 3, 72, 3);
  drawBox(console, 21, 4, 3, 72, 3);
  p.run.shellMode = p.run.commandLine.find("/SHELL") != std::string::npos;
  // A mailer without tasks to pause still takes the lock: two runs must not
  // write one private nodelist at once.
  if (!p.run.shellMode) holdRunLock(p);
  requireStartLog(p);
  p.run.stage = RunStage::Started;
  freezeMailer(p);
  printAt(console, 14, 22, "using Zone:          Net:", 3);
  loadConfiguration(p, record);
  const std::string workingFor = " working for " + p.settings.sysopName + " ";
  printAt(console, 16, centredColumn(workingFor), workingFor, 3);
  enterDirectory(p, p.settings.nodelistPath, StartStage::NodelistDrive, StartStage::NodelistDirectory);
  // A relative nodelist directory (the setup accepts one) is taken once,
  // against the directory it was entered from: entered again from inside
  // itself, at every lookup, it would name a directory below.
  if (!isAbsolutePath(p.settings.nodelistPath)) p.settings.nodelistPath = p.platform.files.currentDirectory();
  writeOpeningRecord(p);
  p.output.outputFileName = p.settings.privateNodelistFile;
  p.run.stage = RunStage::Converting;
  if (!p.run.eachMode) preparePrivateNodelist(p);
  convertAllLists(p);
  if (!p.run.eachMode) moveUnderFreeze(p, [&] { completePrivateNodelist(p); });
  p.run.completed = true;
}

}  // namespace

RunEnd runConversion(Program& p) {
  try {
    try {
      convert(p);
    } catch (const RunError& error) {
      raiseError(p, error);
    }
  } catch (const std::exception& failure) {
    // Unforeseen (out of memory, say): the run still ends the orderly way,
    // so that the mailer is released and the private nodelist kept.
    try {
      logMarkOrStderr(p, '?', std::string("unforeseen failure: ") + failure.what());
    } catch (const std::exception&) {
    }
    noteRunEnd(p, {.exitCode = kExitCouldNotStart});
    // On a drawn screen its reason still goes to stderr.
    if (p.platform.console.fullScreen()) tellEndReason(p, failure.what());
  }
  return {};
}

}  // namespace korvane
