#pragma once

namespace korvane {

// A failure reported as one of the error numbers of the log's error table
// (53 file not found, 70 record locked, 76 path not found, ...). Every failing
// file operation throws it; the run sequence delivers it to the armed handler.
struct RunError {
  int number;
};

// Ends the program with an exit code; thrown by endRun and caught in main
// (and by tests) after the log and the files are closed.
struct ProgramExit {
  int code;
};

}  // namespace korvane
