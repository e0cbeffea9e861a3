#pragma once

#include "core/program.h"

namespace korvane {

// The conversion run from the three frames of the run screen to completeRun.
// An early end removes the new private nodelist and leaves the old one.
[[noreturn]] void runConversion(Program& p);
// The orderly end of a conversion: beep after errors, the closing log line
// ("have fun...." or, after a signal, which signal stopped the run), the
// list and the private nodelist closed, endRun.
[[noreturn]] void completeRun(Program& p);
// The shutdown of every mode: mailer released (unless another live run holds
// the semaphore directory; a semaphore left is logged and ends the run with
// its error number), start directory restored, "ready, have fun ....", every
// file closed, ProgramExit with the exit code (run_end.h).
[[noreturn]] void endRun(Program& p);
// Closes the log, the lists and the private nodelist.
void closeAllFiles(Program& p);

}  // namespace korvane
