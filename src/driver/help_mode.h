#pragma once

#include "core/program.h"

namespace korvane {

// Shows the help screen and waits for a key when stdin and stdout are a
// terminal (the end of input or a signal ends the wait too); its end, for the
// shutdown, logs nothing. A signal gives its exit code and a line on stderr.
RunEnd runHelpMode(Program& p);

}  // namespace korvane
