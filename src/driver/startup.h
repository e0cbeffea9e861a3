#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace korvane {

// The whole program: start-up, mode selection and the mode's run. Returns the
// exit code. commandLine is the argument text as given.
int runProgram(const std::string& commandLine, Platform& platform);

// The numeric value of TASK as DOS VAL reads it: leading blanks skipped, digits
// up to the first character that cannot continue the number, "0" without any.
std::string taskNumberOf(const std::optional<std::string>& value);

}  // namespace korvane
