#include "platform/terminal/stderr_output.h"

#include <iostream>
#include <string>

namespace korvane {

std::string stderrLine(std::string_view text) {
  std::string line = "korvane: ";
  line += text;
  line += '\n';
  return line;
}

void writeStderrLine(std::string_view text) { writeStderr(stderrLine(text)); }

void writeStderr(std::string_view bytes) { std::cerr << bytes << std::flush; }

std::ostream& stderrStream() { return std::cerr; }

}  // namespace korvane
