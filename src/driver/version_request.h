#pragma once

#include <ostream>
#include <string>

namespace korvane {

// `korvane --version` and nothing else: the one command line that is not a
// run. Every other text keeps the switch rules (a "/V" found in it is no
// version request).
bool isVersionRequest(const std::string& commandLine);

// The program title in the terminal's encoding, then the version line.
// Touches no file; returns the exit code (2 when stdout cannot take it).
int printVersion(std::ostream& out);

}  // namespace korvane
