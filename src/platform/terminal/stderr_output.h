#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace korvane {

// A line of stderr: "korvane: " + its text + a line end, the text already in
// the encoding of whoever reads it (the displays convert the program's CP437
// texts; see Display::errorLine). Every line of stderr is made here.
std::string stderrLine(std::string_view text);

// The program's one writer of stderr: stderrLine(text), written at once.
void writeStderrLine(std::string_view text);
// Lines made already, kept while a screen was drawn.
void writeStderr(std::string_view bytes);
// stderr as a stream, for a report that writes its lines itself.
std::ostream& stderrStream();

}  // namespace korvane
