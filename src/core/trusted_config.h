#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// A configuration file (the record, the mailer's configuration) that someone
// other than root could change steers no run as root: one line on stderr
// names it and why, and the program ends with kExitUntrustedConfiguration
// before it touches anything. Returns when the file may be used or is missing.
void requireTrustedConfigFile(Program& p, const std::string& dosPath);

}  // namespace korvane
