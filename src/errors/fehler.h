#pragma once

#include <string>

#include "platform/process/clock.h"

namespace korvane {

// FEHLER (German for "error") keeps the name the log's error table has always
// had. The error line of the log for an error number: "? " + hh:mm:ss + the text of
// the error table with the file name inserted where the text names a file.
// The detail goes where the text has a place for one (RunError::detail).
void FEHLER(int errorNumber, std::string& logLine, const std::string& file, const DateTime& now,
            const std::string& detail = {});

}  // namespace korvane
