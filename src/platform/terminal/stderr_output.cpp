/*
 * Builds each stderr line as "korvane: ", its text and a newline. Program texts are converted
 * according to encoding_, and host texts are left unchanged. Each write flushes to_.
 */
#include "platform/terminal/stderr_output.h"

#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/locale_text.h"

namespace korvane {

std::string StderrOutput::made(std::string_view cp437) const {
  // Utf8 ignores the locale; TerminalLocale depends on LC_CTYPE at the moment of the call.
  return madeOfHostText(encoding_ == TextEncoding::Utf8 ? cp437ToUtf8(cp437) : cp437ToLocale(cp437));
}

std::string StderrOutput::madeOfHostText(std::string_view text) {
  std::string line = "korvane: ";
  line += text;
  line += '\n';
  return line;
}

void StderrOutput::write(std::string_view bytes) { to_ << bytes << std::flush; }

// Uses a temporary writer to std::cerr.
void writeStderrLine(std::string_view text) { StderrOutput().hostLine(text); }

void writeStderr(std::string_view bytes) { StderrOutput().write(bytes); }

}  // namespace korvane
