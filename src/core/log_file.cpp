#include "core/log_file.h"

#include <iostream>
#include <utility>

#include "core/error_echo.h"
#include "core/run_end.h"
#include "util/date_text.h"

namespace korvane {

void openLog(Program& p, const std::string& name) {
  closeLog(p);
  p.run.currentFileName = name;
  p.log.name = name;
  p.log.file = p.platform.files.open(name, OpenMode::Append, Share::DenyWrite, Access::Write);
}

void closeLog(Program& p) {
  std::unique_ptr<File> file = std::move(p.log.file);
  if (!file) return;
  // Every line reached the file when it was written, so a failing close loses
  // nothing; the shutdown must not stop over it.
  try {
    file->close();
  } catch (const RunError&) {
  }
}

void writeLogLine(Program& p) {
  if (p.log.collect) return p.log.collect(p.log.logLine);
  // Writing to a closed log is what the old program met as a bad file number.
  if (!p.log.file) throw RunError{kBadFileNumber};
  try {
    p.log.file->write(p.log.logLine + "\r\n");
  } catch (const RunError&) {
    // The error line names the log, not the file some step named last.
    p.run.currentFileName = p.log.name;
    throw;
  }
  echoErrorLine(p);
}

void logMark(Program& p, char mark, const std::string& text) {
  p.log.logLine = std::string(1, mark) + " " + timeOfDay(p.platform.clock) + "  " + text;
  writeLogLine(p);
}

void writeLogLineOrStderr(Program& p) {
  try {
    writeLogLine(p);
  } catch (const RunError&) {
    std::cerr << "korvane: " << p.log.logLine << '\n';
    errorLineWentToStderr(p);
  }
}

void logMarkOrStderr(Program& p, char mark, const std::string& text) {
  p.log.logLine = std::string(1, mark) + " " + timeOfDay(p.platform.clock) + "  " + text;
  writeLogLineOrStderr(p);
}

void requireStartLog(Program& p) {
  const int number = p.run.startLogError;
  if (number == 0) return;
  tellEndReason(p, startLogTrouble(p, number));
  p.platform.console.finish();
  throw ProgramExit{number};
}

std::string startLogTrouble(Program& p, int errorNumber) {
  return "the log file KORVANE.LOG cannot be opened in " + p.run.startLogPlace + " (error " +
         std::to_string(errorNumber) + ")";
}

std::string timeOfDay(Clock& clock) { return timeText(clock.now()); }

void reopenLog(Program& p) {
  bool fallBack = false;
  try {
    openLog(p, p.settings.logFile);
  } catch (const RunError&) {
    fallBack = true;  // silently: nothing is logged about it
  }
  // The run needs a log: when even the default cannot be opened, the failure
  // goes on to the general handler.
  if (fallBack) openLog(p, kDefaultLogFile);
}


}  // namespace korvane
