#pragma once

// How a run ends: its exit codes, the ways a step deep inside ends it, and
// the safe points where a stop signal ends it.

#include <string>

#include "core/program.h"

namespace korvane {

// The exit codes of the program. A run that completed ends with 0, errors it
// logged and went on after included; a run ended by an error ends with that
// error's number (5, 53, 70, 76 ...); the others are these.
constexpr int kExitCouldNotStart = 2;        // or an unforeseen failure
constexpr int kExitNoConfiguration = 3;      // neither setupN.kr nor setup.kr
constexpr int kExitWaitLimit = 8;            // a mailer task did not freeze in time
constexpr int kExitAnotherRun = 10;          // another live run holds the semaphore directory
constexpr int kExitSignalBase = 128;         // + the signal's number (SIGTERM: 143)

// Records why the run ends early. The first reason is the one that counts: an
// error met while ending (the closing log line cannot be written, say) does
// not hide the one that ended the run. The error line logged last is kept as
// the one that says why (stderr repeats it where nobody watches).
inline void noteRunEnd(Program& p, int exitCode) {
  if (p.run.exitCode != 0) return;
  p.run.exitCode = exitCode;
  p.errorEcho.endingError = p.errorEcho.lastError;
  p.errorEcho.endingErrorShown = p.errorEcho.lastErrorShown;
}

// A step deep inside a run never calls the shutdown itself: it throws one of
// these, and the run sequence, which owns completeRun and endRun, goes on
// where it says. Each skips the rest of the run; they differ in what else.

// Goes on at completeRun: the closing log line is still written ("have
// fun...." or the signal that stopped the run), every file closed and the
// mailer released. Thrown by a handler that gives up the run and at a safe
// point after a signal asked to stop. RunState::exitCode tells the outcome.
struct EndWithClosingLine {};

// Goes on at endRun at once, skipping the closing log line: the mailer did not
// answer within the wait limit, or the configuration record is held by
// another process. The mailer is still released.
struct EndWithoutClosingLine {};

// Ends the program with an exit code, skipping whatever is left, the shutdown
// included: thrown by endRun when it is done, and before a run has changed
// anything (no configuration, another run holds the semaphore directory, no
// log). Caught in runProgram (and by tests).
struct ProgramExit {
  int code;
};

// A safe point of the run: when a signal has asked to stop, the run ends here
// through EndWithClosingLine, with the exit code 128 + the signal's number.
// Called where nothing is half-written: in the freeze wait, between the blocks
// of a list, between rows, before a lookup.
void stopIfRequested(Program& p);

// "SIGTERM", "SIGINT", "SIGHUP", else "signal N".
std::string signalName(int number);

}  // namespace korvane
