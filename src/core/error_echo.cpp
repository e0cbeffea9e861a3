#include "core/error_echo.h"

#include "core/list_faults.h"

namespace korvane {

namespace {

bool isErrorLine(const std::string& logLine) { return logLine.starts_with("? "); }

// Nobody sees the run's screen: stdout is no terminal, or one that cannot
// show the grid (its plain lines come through, the screen's messages not).
bool nobodyWatches(const Console& console) { return !console.fullScreen(); }

// Each line names what it is about: one met while a list was read that does
// not name it gets its name.
std::string errorTextOf(const Program& p, const std::string& line, const StderrNote& note) {
  std::string text = errorLineText(line);
  const std::string& list = note.list.empty() ? p.errorEcho.listBeingRead : note.list;
  if (!list.empty() && text.find(list) == std::string::npos) {
    text += " (in " + list + ")";
  }
  return text;
}

void rememberLogPlace(Program& p) {
  ErrorEchoState& echo = p.errorEcho;
  if (!echo.logPlace.empty()) return;
  echo.logPlace = p.log.name;
  try {
    echo.logPlace = p.platform.files.posixPath(p.log.name);
  } catch (const RunError&) {
    // The DOS name still tells the sysop which log it is.
  }
}

}  // namespace

std::string errorLineText(const std::string& logLine) {
  // "? hh:mm:ss  text": the text starts behind the time.
  std::string text;
  std::size_t at = logLine.size() > 10 ? 10 : logLine.size();
  while (at < logLine.size()) {
    const std::size_t lineEnd = logLine.find("\r\n", at);
    const std::size_t start = logLine.find_first_not_of(' ', at);
    const std::size_t end = lineEnd == std::string::npos ? logLine.size() : lineEnd;
    if (start != std::string::npos && start < end) {
      if (!text.empty()) text += ' ';
      text += logLine.substr(start, end - start);
    }
    if (lineEnd == std::string::npos) break;
    at = lineEnd + 2;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void echoErrorLine(Program& p, const std::string& line, const StderrNote& note) {
  ErrorEchoState& echo = p.errorEcho;
  if (!isErrorLine(line)) return;
  // A fault of the list being read: its list and line name it when it is told.
  if (echo.listFaults != nullptr && !note.always) return echo.listFaults->add(errorLineText(line) + note.detail);
  echoErrorText(p, errorTextOf(p, line, note) + note.detail, note.always);
}

ListNamedOnStderr::ListNamedOnStderr(Program& p, const std::string& list) : p_(p) {
  p.errorEcho.listBeingRead = list;
}

ListNamedOnStderr::~ListNamedOnStderr() { p_.errorEcho.listBeingRead.clear(); }

void echoErrorText(Program& p, const std::string& text, bool always) {
  ErrorEchoState& echo = p.errorEcho;
  echo.lastError = text;
  // On a drawn screen the line is kept only: should it end the run, the end
  // of the program tells it (the screen shows none of the errors that end a
  // conversion).
  echo.lastErrorShown = false;
  const bool watched = !nobodyWatches(p.platform.console);
  if (watched && !always) return;
  const bool counted = !watched && echo.shown < kShownErrorLines;
  if (counted) ++echo.shown;
  echo.lastErrorShown = counted || always;
  if (echo.lastErrorShown) {
    p.platform.console.errorLine(echo.lastError);
  } else {
    ++echo.withheld;
    rememberLogPlace(p);
  }
}

std::string whereAndWhy(FileSystem& files, const RunError& error) {
  std::string where;
  if (!error.hostPath.empty()) {
    where = error.file + " is " + error.hostPath;
  } else {
    // Resolving the name reads its directories, which may fail as the
    // operation did (an I/O error): the line is told without its place then.
    try {
      where = files.whereOnHost(error.file);
    } catch (const RunError&) {
    }
  }
  // A name not found: its text says why.
  const bool textSaysWhy = error.number == kFileNotFound || error.number == kPathNotFound;
  const std::string why = textSaysWhy ? "" : error.reason;
  if (where.empty() || why.empty()) return where.empty() && why.empty() ? "" : " [" + where + why + "]";
  return " [" + where + ": " + why + "]";
}

void stderrInsteadOfLog(Program& p, const std::string& line, const std::string& stderrDetail) {
  // Its text only: the mark and time are the log's.
  const std::string text = errorLineText(line) + stderrDetail;
  p.platform.console.errorLine(text);
  if (!isErrorLine(line)) return;
  p.errorEcho.lastError = text;
  p.errorEcho.lastErrorShown = true;
}

void tellEndReason(Program& p, const std::string& text) {
  p.platform.console.errorLine(text);
  p.errorEcho.endReasonTold = true;
}

void reportProgramEnd(Program& p, const RunClose& close) {
  Console& console = p.platform.console;
  // Where nobody watches, the error lines withheld are counted; the one that
  // says why comes last on its own.
  const int withheld = p.errorEcho.withheld - (close.reasonWithheld ? 1 : 0);
  if (nobodyWatches(console) && withheld > 0) {
    console.errorLine(std::to_string(withheld) + " more error line" + (withheld == 1 ? "" : "s") + " in " +
                      p.errorEcho.logPlace);
  }
  if (!close.reason.empty()) console.errorLine(close.reason);
}

}  // namespace korvane
