#pragma once

#include <ostream>
#include <string>

namespace korvane {

// Whether an argument is `--version`, exactly (letter case counts; a "/V" is
// no version request). It asks for the version only alone; beside other
// arguments it is refused (driver/long_options.h).
bool isVersionRequest(const std::string& argument);

// The program title in the terminal's encoding, then the version line.
// Touches no file; returns the exit code (2 when stdout cannot take it).
int printVersion(std::ostream& out);

}  // namespace korvane
