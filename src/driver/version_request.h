#pragma once

#include <ostream>
#include <string>

namespace korvane {

// Whether an argument asks for the version: `--version`, or `-v` or `-V` as
// every Linux user tries first, exactly (a "/V" or "-version" is no version
// request). It asks for the version only alone; beside other arguments it is
// refused (driver/long_options.h), never taken for a conversion's text.
bool isVersionRequest(const std::string& argument);

// The program title in the terminal's encoding, then the version line.
// Touches no file; returns the exit code (2 when stdout cannot take it).
int printVersion(std::ostream& out);

}  // namespace korvane
