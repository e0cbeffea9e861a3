#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// Closes any open log and opens the named one for appending, others may read
// it but not write it; names it for the error lines. Failures throw RunError.
void openLog(Program& p, const std::string& name);
void closeLog(Program& p);
// Appends logLine and CR LF to the log; logLine stays as it is. A failure
// names the log for its error line. stderrDetail is what stderr adds to an
// error line and the log does not hold (where a file lies and why it failed,
// what is wrong with a list line).
void writeLogLine(Program& p, const std::string& stderrDetail = {});
// logLine := mark + " " + hh:mm:ss + two blanks + text; writeLogLine.
void logMark(Program& p, char mark, const std::string& text);
// writeLogLine and logMark for a line that must not be lost without a trace
// (an error line, why the run ended): when the log cannot take it, it goes to
// stderr, and the caller goes on as it would have.
void writeLogLineOrStderr(Program& p, const std::string& stderrDetail = {});
void logMarkOrStderr(Program& p, char mark, const std::string& text);
// logMark of an error line ("?") with what stderr adds to it.
void logError(Program& p, const std::string& text, const std::string& stderrDetail);
// logMarkOrStderr for an error line that stderr carries in any case (the
// mailer left frozen): where the echo does not show it (a drawn screen, the
// lines it shows used up), it is written there all the same.
void logErrorForStderr(Program& p, const std::string& text);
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
