#pragma once

#include <functional>

#include "core/program.h"
#include "core/run_end.h"

namespace korvane {

// Which handler is armed (armHandler) in which phase of a run:
//   General      from start-up on, and again after every guarded step (each
//                step under withFreezeRetry runs under it)
//   Conversion   once a row's list and private nodelist are open, until the
//                next row's opens, and after the last row
// Steps that handle their own failures (the configured log's open, the save of
// the configuration record, the shutdown) catch them where they happen.

// Delivers an error to the armed handler. Returns when the handler continues
// with the step after the failing one (the conversion's 200, 201 and 249);
// throws EndWithClosingLine when it continues at completeRun.
void raiseError(Program& p, const RunError& error);

// Runs a step under the general handler, retried once: on its first failure
// the mailer is paused and the step runs once more; a second failure goes to
// generalErrorHandler.
void withFreezeRetry(Program& p, const std::function<void()>& step);

// Both give up the run with the error's number as its exit code.
void generalErrorHandler(Program& p, const RunError& error);     // always throws EndWithClosingLine
void conversionErrorHandler(Program& p, const RunError& error);  // returns for 200, 201, 249

}  // namespace korvane
