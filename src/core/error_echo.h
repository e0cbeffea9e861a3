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

// Called once logLine is in the log, with what stderr adds to it; does
// nothing for other marks than "?". While a list's faults are gathered
// (core/list_faults.h), they go there.
void echoErrorLine(Program& p, const std::string& stderrDetail);
// An error line's text for stderr, as the echo shows it (the first
// kShownErrorLines of a run, then counted).
void echoErrorText(Program& p, const std::string& text);
// What stderr adds to the error line of a failure concerning a file: where
// the file lies on the host and why the system refused it, in brackets
// (" [C:\NL\X is /srv/fido/NL/X: Permission denied]"); a name not found says
// where it was sought, its text says why. Empty where nothing is known.
std::string whereAndWhy(FileSystem& files, const RunError& error);
// Sends a line the log could not take to stderr instead.
void stderrInsteadOfLog(Program& p, const std::string& stderrDetail);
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
