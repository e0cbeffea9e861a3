#include "core/log_file.h"

#include <utility>

#include "core/run_end.h"
#include "util/date_text.h"

namespace korvane {

void openLog(Program& p, const std::string& name) {
  closeLog(p);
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

namespace {

std::string markedLine(Program& p, char mark, const std::string& text) {
  return std::string(1, mark) + " " + timeOfDay(p.platform.clock) + "  " + text;
}

class LogFileSink final : public LogSink {
 public:
  void logLine(Program& p, const std::string& line, const StderrNote& note) override {
    // Writing to a closed log is what the old program met as a bad file number.
    if (!p.log.file) throw RunError{kBadFileNumber, p.log.name};
    p.log.file->write(line + "\r\n");
    echoErrorLine(p, line, note);
  }
};

void writeLine(Program& p, const std::string& line, const StderrNote& note) { p.log.sink->logLine(p, line, note); }

void writeLineOrStderr(Program& p, const std::string& line, const StderrNote& note) {
  try {
    writeLine(p, line, note);
  } catch (const RunError&) {
    stderrInsteadOfLog(p, line, note.detail);
  }
}

}  // namespace

LogSink& logFileSink() {
  static LogFileSink sink;
  return sink;
}

void logMark(Program& p, char mark, const std::string& text, const StderrNote& note) {
  writeLine(p, markedLine(p, mark, text), note);
}

void logMarkOrStderr(Program& p, char mark, const std::string& text, const StderrNote& note) {
  writeLineOrStderr(p, markedLine(p, mark, text), note);
}

void logHeading(Program& p, const std::string& line) { writeLine(p, line, {}); }

void logErrorForStderr(Program& p, const std::string& text) { logMarkOrStderr(p, '?', text, {.always = true}); }

void requireStartLog(Program& p) {
  const int number = p.run.startLogError;
  if (number == 0) return;
  tellEndReason(p, startLogTrouble(p, number));
  stopRun(p, {.exitCode = number, .closingLine = false});
}

std::string startLogTrouble(Program& p, int errorNumber) {
  return "the log file KORVANE.LOG cannot be opened in " + p.run.startLogPlace + " (error " +
         std::to_string(errorNumber) + ")";
}

std::string timeOfDay(Clock& clock) { return timeText(clock.now()); }

void reopenLog(Program& p) {
  try {
    openLog(p, p.settings.logFile);
    return;
  } catch (const RunError& error) {
    // The sysop looks for the run in the configured log: stderr says where
    // it went instead.
    p.platform.console.errorLine("the configured log file " + p.settings.logFile + " cannot be opened (error " +
                                 std::to_string(error.number) + ")" + whereAndWhy(p.platform.files, error) +
                                 "; this run logs to " + kDefaultLogFile + " in " + p.platform.files.currentDirectory());
  }
  // The run needs a log: when even the default cannot be opened, the failure
  // goes on to the general handler.
  openLog(p, kDefaultLogFile);
}


}  // namespace korvane
