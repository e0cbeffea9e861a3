#pragma once

#include <string>

namespace korvane {

// Why a file operation failed, in the system's words, for a line on stderr
// (the log's error line gives the error table's text instead).
std::string errorReason(int errorNumber);

}  // namespace korvane
