#pragma once

#include <string>

#include "platform/run_error.h"

namespace korvane {

// Why a file operation failed, in the system's words, for a line on stderr
// (the log's error line gives the error table's text instead).
std::string errorReason(int errorNumber);

// The system's words the failure carries where it was met, else its number's.
std::string failureReason(const RunError& failed);

}  // namespace korvane
