#pragma once

// How a run ends: its exit codes, the one way a step deep inside stops it, the
// safe points where a stop signal stops it, and the one decision of what the
// end comes to (closeOf).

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

// The end of a run a signal stopped: exit code 128 + the signal's number
// (the one place that adds them), the closing log line naming the signal.
RunEnd signalEnd(int number);
// A signal that came when the run had no safe point left (help mode's wait
// for a key, the shutdown itself) ends it as well, unless the conversion had
// completed: its private nodelist is in place by then. The shutdown asks once
// its closing log line is written.
void noteLateSignal(Program& p);
// What the release of the mailer left: the first freeze semaphore's error
// number, the exit code of a run that ends without another; the release's
// line, logged last, says why.
void noteMailerLeft(Program& p, int number);
// A failure of the shutdown's own last steps: its number is the exit code,
// whatever ended the run, and its text says why.
void noteShutdownFailure(Program& p, int number, const std::string& text);

// Who is told how the run ends, besides the log.
struct Audience {
  bool watched = false;     // a drawn screen shows the run
  bool reasonTold = false;  // stderr said why the run ends already
  bool refused = false;     // refused before it started: its screen said why
};
// What the end comes to.
struct RunClose {
  int exitCode = 0;
  // The closing log line after its time ("have fun....", "run stopped by
  // SIGTERM"); empty when none is due. It is written before the mailer is
  // released, and nothing the shutdown meets changes it.
  std::string closingLine;
  // The last line on stderr, empty for none. Where nobody watches: why the
  // run ended with an exit code other than 0, unless a line shown said it.
  // On a drawn screen: the error that ended the run (the screen shows none),
  // unless stderr has it, the watcher stopped the run or it was refused.
  std::string reason;
  bool reasonWithheld = false;  // the reason is an error line withheld from stderr
};
// The one decision of how a run ends.
RunClose closeOf(const RunEnd& end, const Audience& audience);
// The run's end as it stands, told to the audience it has.
RunClose closeOf(const Program& p);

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
// with the signal's end (signalEnd). Called where nothing is half-written: in the freeze wait,
// between the blocks of a list, between rows, before a lookup.
void stopIfRequested(Program& p);

// "SIGTERM", "SIGINT", "SIGHUP", else "signal N".
std::string signalName(int number);

}  // namespace korvane
