#pragma once

// How a run ends: its exit codes, the one way a step deep inside stops it, and
// the safe points where a stop signal stops it.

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
constexpr int kExitUntrustedConfiguration = 13;  // run as root, a configuration others could change
constexpr int kExitSignalBase = 128;         // + the signal's number (SIGTERM: 143)

// Records how the run ends (RunState::end). The first end with an exit code
// counts: an error met while ending (the closing log line cannot be written,
// say) does not hide the one that ended the run. The error line logged last is
// kept as the one that says why (stderr repeats it where nobody watches).
void noteRunEnd(Program& p, const RunEnd& end);

// A run refused before it started (no configuration file, another live run,
// an untrusted file ...): its screen or stderr said why, and its shutdown only
// closes what it opened.
inline bool refusedBeforeStart(const RunState& run) {
  return run.stage == RunStage::Untouched && !run.end.closingLine;
}

// What a step deep inside throws to stop the run, once its end is recorded:
// it skips the rest of the run, and the shutdown (driver/shutdown.h) acts on
// the end and on the stage the run reached. Nothing else stops a run.
struct StopRun {};

// Records the end and stops the run.
[[noreturn]] void stopRun(Program& p, const RunEnd& end);

// A safe point of the run: when a signal has asked to stop, the run stops here
// with the exit code 128 + the signal's number, its closing log line naming
// the signal. Called where nothing is half-written: in the freeze wait,
// between the blocks of a list, between rows, before a lookup.
void stopIfRequested(Program& p);

// "SIGTERM", "SIGINT", "SIGHUP", else "signal N".
std::string signalName(int number);

}  // namespace korvane
