#pragma once

#include <cstdint>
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
  // What stderr adds, read away from the DOS view, filled where the failure
  // is met: why the system refused (its words for the errno, or the rule the
  // program refused by: "Is a directory") and where the file lies on the
  // host; empty where the failing step did not know them.
  std::string reason = {};
  std::string hostPath = {};
  // A list line the conversion cannot take apart: its number in the list (0
  // when no line is concerned), its text, and what is wrong with it.
  std::int64_t line = 0;
  std::string lineText = {};
  std::string malformed = {};
  // The list being read when it failed, filled where the reading of a list
  // hands the failure on (stderr names it, error 5's line too); empty
  // elsewhere.
  std::string list = {};
};

}  // namespace korvane
