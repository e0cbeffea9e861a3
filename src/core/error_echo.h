#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// Where stdout is no terminal (cron, a pipe) nobody sees the run, and cron
// mails what a job writes to stderr. So there each error line of the log (the
// "?" lines) also goes to stderr as one plain line, the first kShownErrorLines
// of a run; the end of the program says how many more the log holds and, for
// an exit code other than 0, why, unless a line shown already said it.
constexpr int kShownErrorLines = 20;

// Called once logLine is in the log; does nothing for other marks than "?".
void echoErrorLine(Program& p);
// Sends a line the log could not take to stderr instead.
void stderrInsteadOfLog(Program& p);
// Why the run ends, where no error line of the log says it (an error of the
// shutdown itself): told at the end of the program where nothing is drawn.
void noteEndReason(Program& p, const std::string& text);
// Tells on stderr at once why the program ends, drawn screen or not (the
// terminal shows it below the last screen).
void tellEndReason(Program& p, const std::string& text);
// The end of the program, with its exit code.
void reportProgramEnd(Program& p, int exitCode);

// An error line's text as stderr shows it: without mark and time, its
// continuation lines joined on, trailing blanks dropped.
std::string errorLineText(const std::string& logLine);

}  // namespace korvane
