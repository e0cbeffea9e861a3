#pragma once

#include "core/program.h"

namespace korvane {

// The setup run after start-up (and the load of an existing record): the
// title on row 9, the pointlist table, the prompts, the save, the log record
// ending in "Setup done" and the closing screen line; the shutdown follows. A
// record held by another process stops the run (StopRun) with nothing saved;
// keys that run out throw InputEnded before anything is saved.
void runSetupDialogue(Program& p);

}  // namespace korvane
