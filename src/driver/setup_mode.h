#pragma once

#include "core/program.h"

namespace korvane {

// Loads the configuration file when it exists and runs the setup dialogue,
// which saves; its end, for the shutdown, logs no closing line. A terminal
// too small for the dialogue is refused before a question is asked; input
// that ends early or a signal saves nothing (a line on stderr, exit code 2 or
// 128 + the signal's number).
RunEnd runSetupMode(Program& p);

}  // namespace korvane
