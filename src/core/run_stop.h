#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// A safe point of the run: when a signal has asked to stop, the run ends here
// the orderly way (RunAbort, exit code 128 + the signal's number). Called
// where nothing is half-written: in the freeze wait, between the blocks of a
// list, between rows, before a lookup.
void stopIfRequested(Program& p);

// "SIGTERM", "SIGINT", "SIGHUP", else "signal N".
std::string signalName(int number);

}  // namespace korvane
