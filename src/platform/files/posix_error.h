#pragma once

#include <string>

namespace korvane {

// The errno of a failing call -> the log's error number. directoryMissing
// tells ENOENT on a directory of the path (76) from ENOENT on the file (53).
int errorNumberForErrno(int error, bool directoryMissing);

// Throws RunError with the log's error number for the errno of the POSIX call
// that just failed, naming the file it concerns.
[[noreturn]] void throwPosixError(const std::string& file, bool directoryMissing = false);

}  // namespace korvane
