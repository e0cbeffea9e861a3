#pragma once

#include <functional>

#include "core/program.h"

namespace korvane {

// Runs the program's course (start-up and the selected mode, which returns
// its end) and ends it the one way there is: whatever stopped it (StopRun,
// core/run_end.h) or a failure the general handler gives the run up over, the
// shutdown acts on the end recorded (RunState::end) and on the stage the run
// reached (RunState::stage):
//   - a run refused before it started (stage Untouched, no closing log line
//     due) closes what it opened, and nothing more;
//   - otherwise a pending new private nodelist is abandoned (Converting), the
//     closing log line written when due (with a beep after errors), a signal
//     that came too late for a safe point noted, the mailer released (unless
//     in /SHELL or while another live run holds the semaphore directory; a
//     freeze semaphore left is logged and noted in the end), the lock let go,
//     the start directory restored, "ready, have fun ...." shown and every
//     file closed. A failure of these last steps ends them and is noted in
//     the end.
// closeOf (core/run_end.h) then turns the end into the exit code and what
// stderr says last. Returns the exit code.
int runToEnd(Program& p, const std::function<RunEnd()>& course);

}  // namespace korvane
