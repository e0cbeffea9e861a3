#pragma once

#include "core/program.h"

namespace korvane {

// Tells the boss of the current segment about a wrong entry when the lookup
// has just found it: status line on row 19, sender chosen from the system's
// addresses, and (when a mailer is present and reports are on) the netmail
// message and its log line.
void reportSegmentError(Program& p);

}  // namespace korvane
