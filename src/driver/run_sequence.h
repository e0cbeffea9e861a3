#pragma once

#include "core/program.h"

namespace korvane {

// The conversion run from the three frames of the run screen to the end of
// its walk: its end, for the shutdown (driver/shutdown.h), which writes the
// closing log line. An error ends it early through its handler; what stops it
// early leaves the new private nodelist pending, for the shutdown to abandon.
RunEnd runConversion(Program& p);

}  // namespace korvane
