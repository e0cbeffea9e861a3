#pragma once

#include <string>

namespace korvane {

// The errno of a failing call -> the log's error number. directoryMissing
// tells ENOENT on a directory of the path (76) from ENOENT on the file (53).
int errorNumberForErrno(int error, bool directoryMissing);

// A failure of the system rather than an answer about the file (an I/O
// error, no descriptor left): the caller cannot tell what is there, and must
// not take the file for missing.
bool systemFailure(int error);

// The system's words for the errno, as stderr gives them (in English, as the
// log's texts are): "Permission denied", "No space left on device". ELOOP is
// what a writing open meets at a symbolic link, which it never follows.
std::string systemReason(int error);

// Why an entry that is no regular file cannot be opened as one, by its mode.
std::string notARegularFile(unsigned mode);

// Throws RunError with the log's error number for the errno of the POSIX call
// that just failed, naming the file it concerns, with the system's reason.
[[noreturn]] void throwPosixError(const std::string& file, bool directoryMissing = false);

}  // namespace korvane
