#pragma once

#include <string>

#include "core/error_echo.h"
#include "core/program.h"

namespace korvane {

// Closes any open log and opens the named one for appending, others may read
// it but not write it; names it for the error lines. Failures throw RunError.
void openLog(Program& p, const std::string& name);
void closeLog(Program& p);
// The log's entry points. A line is its mark, the time of day and the text
// ("? hh:mm:ss  text") and CR LF; an error line ("?") goes to stderr too as
// the echo rules (core/error_echo.h), with what stderr adds to it (note). A
// failure names the log for its error line.
void logMark(Program& p, char mark, const std::string& text, const StderrNote& note = {});
// logMark for a line that must not be lost without a trace (an error line,
// why the run ended): when the log cannot take it, it goes to stderr, and the
// caller goes on as it would have.
void logMarkOrStderr(Program& p, char mark, const std::string& text, const StderrNote& note = {});
// logMarkOrStderr for an error line that stderr carries in any case (the
// mailer left frozen): where the echo would not show it (a drawn screen, the
// lines it shows used up), it is shown all the same (StderrNote::always).
void logErrorForStderr(Program& p, const std::string& text);
// A line as it stands, without mark and time: the heading of a run.
void logHeading(Program& p, const std::string& line);
// The time of day now as hh:mm:ss.
std::string timeOfDay(Clock& clock);
// Stops the run when the start-up log could not be opened
// (RunState::startLogError): a line on stderr, the error number as exit code.
// Returns when it is open.
void requireStartLog(Program& p);
// Why the start-up log could not be opened: where it was sought
// (RunState::startLogPlace) and the error number.
std::string startLogTrouble(Program& p, int errorNumber);
// Re-opens the log under settings.logFile: when that open fails for any
// reason, KORVANE.LOG in the current directory instead, with a line on
// stderr; settings.logFile keeps the configured name.
void reopenLog(Program& p);

}  // namespace korvane
