#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// Makes the drive and the directory of a path current, naming the path for
// the error lines. A bare drive "X:" means that drive's root. driveStage and
// directoryStage are the stages a failure of each change is logged with.
void enterDirectory(Program& p, const std::string& path, StartStage driveStage = StartStage::Keep,
                    StartStage directoryStage = StartStage::Keep);

}  // namespace korvane
