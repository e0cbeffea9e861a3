#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace korvane {

// korvane --check [--nodelist FILE] [FILE ...]: checks pointlists as a
// conversion would read them and reports instead of converting. The files
// named are checked as 3D lists (4D when they turn out to be); without any,
// the newest list of every row of the configuration record a run started in
// the current directory would load, found as the run finds it: through the
// mailer's configuration (FD, IM, KORVANE_MAILER) and the drives of
// platform.files, the run's. Each fault is a line "NAME:LINE: text" on out,
// one per line of the list, then a summary line per list. Reads only: no log,
// lock, private nodelist, netmail or semaphore, whatever mailer the
// environment names, and no screen. Returns the exit code: 0 without faults,
// 1 with any, 2 for a usage error or a file that cannot be read (said on
// errors). arguments are the program's, --check among them.
int runCheck(const std::vector<std::string>& arguments, Platform& platform, std::ostream& out,
             std::ostream& errors);

// Whether the check reads the record's rows, where a run finds them: its file
// system must then have the run's drives. Files named are read wherever they
// are on the host.
bool checkReadsRecord(const std::vector<std::string>& arguments);

// The usage line of the check.
inline constexpr char kCheckUsage[] = "usage: korvane --check [--nodelist NODELIST] [POINTLIST ...]";

}  // namespace korvane
