#pragma once

namespace korvane {

// Throws RunError with the log's error number for the errno of the POSIX call
// that just failed (see errorNumberForErrno).
[[noreturn]] void throwPosixError(bool directoryMissing = false);

}  // namespace korvane
