#pragma once

#include <string>

#include "platform/platform.h"

namespace korvane {

// The whole program: start-up, mode selection and the mode's run. Returns the
// exit code. commandLine is the argument text as given.
int runProgram(const std::string& commandLine, Platform& platform);

}  // namespace korvane
