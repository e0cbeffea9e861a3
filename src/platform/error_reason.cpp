/*
 * Turns the log's error numbers into short phrases for a stderr line: each known file error has
 * fixed wording, any other number reads "error N", and a failure's own reason comes before its
 * number.
 */
#include "platform/error_reason.h"

#include "platform/error_numbers.h"

namespace korvane {

std::string errorReason(int errorNumber) {
  switch (errorNumber) {
    case kFileNotFound: return "no such file";
    case kDeviceIoError: return "a read error of the device";
    case kDiskFull: return "the disk is full";
    case kBadFileName: return "a name the file system cannot hold";
    case kTooManyFiles: return "too many open files";
    case kRecordLocked: return "another program holds it";
    case kFileAccessError: return "access denied, or not a regular file";
    case kPathNotFound: return "no such directory";
    default: return "error " + std::to_string(errorNumber);
  }
}

std::string failureReason(const RunError& failed) {
  // An empty reason means none was recorded where the failure arose, so the number's wording
  // stands in.
  return failed.reason.empty() ? errorReason(failed.number) : failed.reason;
}

}  // namespace korvane
