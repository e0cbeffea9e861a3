/*
 * Recognises the exact version arguments and prints the program title, converted from CP437 to the
 * terminal's locale, followed by the version line.
 */
#include "driver/version_request.h"

#include "driver/version.h"
#include "platform/terminal/locale_text.h"

namespace korvane {

bool isVersionRequest(const std::string& argument) {
  return argument == "--version" || argument == "-v" || argument == "-V";
}

int printVersion(std::ostream& out) {
  useTerminalLocale();
  out << cp437ToLocale(KORVANE_PROGRAM_TITLE) << "\nkorvane " KORVANE_VERSION "\n";
  out.flush();
  // A failed write or flush leaves the stream bad, which gives exit code 2.
  return out ? 0 : 2;
}

}  // namespace korvane
