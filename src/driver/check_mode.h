#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace korvane {

// korvane --check [--nodelist FILE] [FILE ...]: checks pointlists as a
// conversion would read them and reports instead of converting. The files
// named are checked as 3D lists (4D when they turn out to be); without any,
// the newest list of every row of the configuration record in the current
// directory, found in the record's nodelist directory as a run finds it
// (through KORVANE_DRIVES). Each fault is a line "NAME:LINE: text" on out, then a summary
// line per list. Reads only: no log, lock, private nodelist, netmail or
// semaphore, whatever mailer the environment names, and no screen. Returns
// the exit code: 0 without faults, 1 with any, 2 for a usage error or a file
// that cannot be read (said on errors). arguments are the program's, --check
// among them.
int runCheck(const std::vector<std::string>& arguments, Platform& platform, std::ostream& out,
             std::ostream& errors);

// The usage line of the check.
inline constexpr char kCheckUsage[] = "usage: korvane --check [--nodelist NODELIST] [POINTLIST ...]";

}  // namespace korvane
