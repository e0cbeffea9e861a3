#pragma once

#include "core/program.h"

namespace korvane {

// The exit codes of the program. A run that completed ends with 0, errors it
// logged and went on after included; a run ended by an error ends with that
// error's number (5, 53, 70, 76 ...); the others are these.
constexpr int kExitCouldNotStart = 2;        // or an unforeseen failure
constexpr int kExitNoConfiguration = 3;      // neither setupN.kr nor setup.kr
constexpr int kExitWaitLimit = 8;            // a mailer task did not freeze in time
constexpr int kExitAnotherRun = 10;          // another live run holds the semaphore directory
constexpr int kExitUntrustedConfiguration = 12;  // run as root, a configuration others could change
constexpr int kExitSignalBase = 128;         // + the signal's number (SIGTERM: 143)

// Records why the run ends early. The first reason is the one that counts: an
// error met while ending (the closing log line cannot be written, say) does
// not hide the one that ended the run.
inline void noteRunEnd(Program& p, int exitCode) {
  if (p.run.exitCode == 0) p.run.exitCode = exitCode;
}

// A step deep inside a run never calls the shutdown itself: it unwinds to the
// run sequence, which owns completeRun and endRun.

// Continue at completeRun: thrown by a handler that gives up the run, and at a
// safe point after a signal asked to stop (the closing log line is still
// written and every file closed). RunState::exitCode tells the outcome.
struct RunAbort {};

// Continue at endRun at once, without the closing log line: the mailer did
// not answer within the wait limit, or the configuration record is held by
// another process.
struct RunShutdown {};

}  // namespace korvane
