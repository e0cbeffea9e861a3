#pragma once

namespace korvane {

// Throws RunError with the log's error number for the errno of the host call
// that just failed (see errorNumberForErrno).
[[noreturn]] void throwHostError(bool directoryMissing = false);

}  // namespace korvane
