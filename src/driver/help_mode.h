#pragma once

#include "core/program.h"

namespace korvane {

// Shows the help screen, waits for a key (the end of input counts as one) and
// ends the run.
[[noreturn]] void runHelpMode(Program& p);

}  // namespace korvane
