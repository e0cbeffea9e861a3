#pragma once

namespace korvane {

// A step deep inside a run never calls the shutdown itself: it unwinds to the
// run sequence, which owns completeRun and endRun.

// Continue at completeRun: thrown by a handler that gives up the run (the
// closing log line is still written and every file closed).
struct RunAbort {};

// Continue at endRun at once, without the closing log line: the mailer did
// not answer within the wait limit, or the configuration record is held by
// another process.
struct RunShutdown {};

}  // namespace korvane
