#pragma once

#include <string>

#include "platform/error_numbers.h"

namespace korvane {

// A failure reported as one of the error numbers of the log's error table
// (53 file not found, 70 record locked, 76 path not found, ...) and the DOS
// name of the file it concerns, as the failing operation was given it (empty
// where none: a line the conversion cannot take apart). Every failing file
// operation throws it; the error line and the error screen name its file.
struct RunError {
  int number;
  std::string file = {};
  // What the error line adds where the number and the name do not say it
  // all (the size of a file too large to be read).
  std::string detail = {};
};

}  // namespace korvane
