#pragma once

#include <functional>

#include "core/program.h"
#include "core/run_end.h"

namespace korvane {

// Which handler is armed (armHandler) in which phase of a run:
//   General      from start-up on, and again after every guarded step
//   FreezeRetry  around the test-open and deletion of the private nodelist and
//                the opens of each row's list and private nodelist
//   Conversion   once a row's list and private nodelist are open, until the
//                next row arms FreezeRetry, and after the last row
//   LogReopen    while the configured log is opened (falls back to KORVANE.LOG)
//   ConfigSave   while the configuration record is written
//   Shutdown     from the second step of endRun on (ends with the error number)

// Delivers an error to the armed handler. Returns when the handler continues
// with the step after the failing one (the conversion's 200, 201 and 249);
// throws RunAbort when it continues at completeRun.
void raiseError(Program& p, int number);

// Runs a step under freezeRetryHandler: on its first failure the mailer is
// paused and the step runs once more; a second failure goes to
// generalErrorHandler. Arms generalErrorHandler when the step is done.
void withFreezeRetry(Program& p, const std::function<void()>& step);

// Both give up the run with the error's number as its exit code.
void generalErrorHandler(Program& p, int number);     // always throws RunAbort
void conversionErrorHandler(Program& p, int number);  // returns for 200, 201, 249

}  // namespace korvane
