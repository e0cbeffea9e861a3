#include "platform/terminal/stderr_output.h"

#include <iostream>
#include <string>

namespace korvane {

void writeStderrLine(std::string_view text) {
  std::cerr << "korvane: " << text << '\n' << std::flush;
}

void writeStderr(std::string_view bytes) { std::cerr << bytes << std::flush; }

std::ostream& stderrStream() { return std::cerr; }

}  // namespace korvane
