#pragma once

#include <string>

#include "core/program.h"
#include "core/run_end.h"

namespace korvane {

// Where stdout is no terminal (cron, a pipe) nobody sees the run, and cron
// mails what a job writes to stderr. So there each error line of the log (the
// "?" lines) also goes to stderr as one plain line, the first kShownErrorLines
// of a run; the end of the program says how many more the log holds and, for
// an exit code other than 0, why, unless a line shown already said it.
constexpr int kShownErrorLines = 20;

// What stderr adds to an error line that the log does not hold: where a file
// lies and why it failed, what is wrong with a list line (detail); the list a
// failure was met in (a RunError's list), named where the line does not name
// it; and whether stderr carries the line in any case (the mailer left
// frozen: always), a screen drawn or the lines shown used up.
struct StderrNote {
  std::string detail = {};
  std::string list = {};
  bool always = false;
};

// Called once line is in the log, with what stderr adds to it; does nothing
// for other marks than "?". While a list's faults are gathered
// (core/list_faults.h), they go there.
void echoErrorLine(Program& p, const std::string& line, const StderrNote& note);

// While a list is read, an error line that does not name it is told on stderr
// with its name ("(in LIST)"), as the log's "converting" line above it tells:
// the reader names the list for as long as it reads it (an empty name names
// none). What is logged after, the release of the mailer say, names no list.
class ListNamedOnStderr {
 public:
  ListNamedOnStderr(Program& p, const std::string& list);
  ~ListNamedOnStderr();
  ListNamedOnStderr(const ListNamedOnStderr&) = delete;
  ListNamedOnStderr& operator=(const ListNamedOnStderr&) = delete;

 private:
  Program& p_;
};

// An error line's text for stderr, as the echo shows it (the first
// kShownErrorLines of a run, then counted); always: shown in any case, and
// not counted among those withheld.
void echoErrorText(Program& p, const std::string& text, bool always = false);
// What stderr adds to the error line of a failure concerning a file: where
// the file lies on the host and why the system refused it, in brackets
// (" [C:\NL\X is /srv/fido/NL/X: Permission denied]"); a name not found says
// where it was sought, its text says why. Empty where nothing is known.
std::string whereAndWhy(FileSystem& files, const RunError& error);
// Sends a line the log could not take to stderr instead.
void stderrInsteadOfLog(Program& p, const std::string& line, const std::string& stderrDetail);
// Tells on stderr at once why the program ends, drawn screen or not (the
// terminal shows it below the last screen).
void tellEndReason(Program& p, const std::string& text);
// The end of the program on stderr: where nobody watches, how many error
// lines the log holds beyond those shown; then the reason the end came to
// (closeOf, core/run_end.h).
void reportProgramEnd(Program& p, const RunClose& close);

// An error line's text as stderr shows it: without mark and time, its
// continuation lines joined on, trailing blanks dropped.
std::string errorLineText(const std::string& logLine);

}  // namespace korvane
