#pragma once

#include <ostream>
#include <string_view>

namespace korvane {

// The program's one writer of stderr. A line is "korvane: " + its text, the
// text already in the encoding of whoever reads it (the displays convert the
// program's CP437 texts; see Display::errorLine), written at once.
void writeStderrLine(std::string_view text);
// Lines made already, kept while a screen was drawn.
void writeStderr(std::string_view bytes);
// stderr as a stream, for a report that writes its lines itself.
std::ostream& stderrStream();

}  // namespace korvane
