#pragma once

#include "core/program.h"

namespace korvane {

// Shows the help screen, waits for a key when stdin and stdout are a terminal
// (the end of input or a signal ends the wait too) and ends the run; a signal
// gives its exit code and a line on stderr.
[[noreturn]] void runHelpMode(Program& p);

}  // namespace korvane
