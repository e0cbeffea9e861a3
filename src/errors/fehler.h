#pragma once

#include <string>


namespace korvane {

// FEHLER (German for "error") keeps the name the log's error table has always
// had. The text of the error table for an error number, as the log's error
// line ("?") holds it behind its time, with the file name inserted where the
// text names a file and the detail where it has a place for one
// (RunError::detail). The fixed faults of a list line end in a blank, as the
// log has always had them: stderr shows the text trimmed.
std::string FEHLER(int errorNumber, const std::string& file, const std::string& detail = {});

}  // namespace korvane
