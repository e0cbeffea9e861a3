#pragma once

#include <functional>

#include "core/program.h"
#include "core/run_end.h"

namespace korvane {

// Which handler a failure goes to. Start-up, help and setup: the general one
// (the end of the run hands it what reaches it, driver/shutdown.h). A step
// under withFreezeRetry: the general one, which the retry calls itself. The
// conversion: the one its walk has armed (armHandler, read by raiseError):
//   General      until a row's list and private nodelist are open, and again
//                after every guarded step
//   Conversion   once a row's list and private nodelist are open, until the
//                next row's opens, and after the last row
// Steps that handle their own failures (the configured log's open, the save of
// the configuration record, the shutdown) catch them where they happen.

// Delivers an error to the armed handler, which gives up the run. (The faults
// of a list line that the conversion goes on after are log lines:
// errors/list_warnings.h.)
[[noreturn]] void raiseError(Program& p, const RunError& error);

// Runs a step under the general handler, retried once: on its first failure
// the mailer is paused and the step runs once more; a second failure (or a
// pause that fails) goes to generalErrorHandler, with the step's failure.
void withFreezeRetry(Program& p, const std::function<void()>& step);

// Both log the error and give up the run (StopRun) with the error's number as
// its exit code; the closing log line follows.
[[noreturn]] void generalErrorHandler(Program& p, const RunError& error);
[[noreturn]] void conversionErrorHandler(Program& p, const RunError& error);

}  // namespace korvane
