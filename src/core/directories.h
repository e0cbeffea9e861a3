#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// Makes the drive and the directory of a path current, naming the path for
// the error lines. A bare drive "X:" means that drive's root. driveTag and directoryTag are the start-up stages a failure
// of each change is logged with; 0 keeps the stage in force.
void enterDirectory(Program& p, const std::string& path, int driveTag = 0, int directoryTag = 0);

}  // namespace korvane
