#pragma once

#include "platform/error_numbers.h"

namespace korvane {

// A failure reported as one of the error numbers of the log's error table
// (53 file not found, 70 record locked, 76 path not found, ...). Every failing
// file operation throws it; the run sequence delivers it to the armed handler.
struct RunError {
  int number;
};

}  // namespace korvane
