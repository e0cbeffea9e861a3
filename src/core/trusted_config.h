#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "core/program.h"

namespace korvane {

// Opens a configuration file (the record, the mailer's configuration) to be
// read from the descriptor its check ran on (FileSystem::openConfigFile). One
// that someone other than root could change, or could have removed, steers no
// run as root: one line on stderr names it and why, and the program ends with
// kExitUntrustedConfiguration before it touches anything. A missing file is
// RunError 53 (76 for a missing directory).
std::unique_ptr<File> openTrustedConfigFile(Program& p, const std::string& dosPath);

// The configuration record: the first of the names whose file exists, opened
// by openTrustedConfigFile; configFile names the one opened (else the last
// one tried). nullptr when none exists.
std::unique_ptr<File> openConfigurationFile(Program& p, std::initializer_list<std::string> names);

}  // namespace korvane
