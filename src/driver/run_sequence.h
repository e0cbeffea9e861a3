#pragma once

#include "core/program.h"

namespace korvane {

// The conversion run from the three frames of the run screen to completeRun.
[[noreturn]] void runConversion(Program& p);
// The orderly end of a conversion: beep after errors, the closing log line,
// all files closed, endRun.
[[noreturn]] void completeRun(Program& p);
// The shutdown of every mode: mailer released, start directory restored,
// "ready, have fun ....", ProgramExit with the exit code.
[[noreturn]] void endRun(Program& p);
// Closes the log, the lists and the private nodelist.
void closeAllFiles(Program& p);

}  // namespace korvane
