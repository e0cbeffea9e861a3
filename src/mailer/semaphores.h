#pragma once

#include "core/program.h"

namespace korvane {

// Creates the freeze semaphores and waits (at most 35 seconds) until every
// alive task has frozen; the limit ends the run through endRun. Nothing in
// shellMode.
void freezeMailer(Program& p);
// Deletes imsleep.now, fdfreeze.all and fmfreeze.all, each if it exists.
void releaseMailer(Program& p);

}  // namespace korvane
