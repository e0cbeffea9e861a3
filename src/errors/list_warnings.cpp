#include "errors/list_warnings.h"

#include <string>

#include "core/log_file.h"
#include "errors/fehler.h"

namespace korvane {

namespace {

// The error line of the fault, what it concerns appended; logged (stderr
// takes it where the log cannot). stderr adds what is wrong with the line.
void logFault(Program& p, int number, const std::string& concerns, const std::string& wrong) {
  p.errors.errorNumber = static_cast<std::int16_t>(number);
  logMarkOrStderr(p, '?', FEHLER(number, "") + concerns, {.detail = ": " + wrong});
}

}  // namespace

void logPointWithoutPhoneComma(Program& p, const std::string& systemName) {
  const PointlistEntry& row = p.settings.pointlistTable.at(static_cast<std::size_t>(p.conversion.row - 1));
  logFault(p, kPointWithoutPhoneComma, "(" + row.referenceZone + ":" + systemName + ")",
           "the point line ends with its phone, no comma after it");
  p.errors.errorNumber = 0;
}

void logPointWithoutSpeedComma(Program& p) {
  logFault(p, kPointWithoutSpeedComma, "", "the point line ends with its speed, no comma after it");
}

void logZonePrefixRemoved(Program& p, const std::string& field) {
  logFault(p, kZonePrefixRemoved, "(" + field + ")", "the Host line's address has a zone where net/node belongs");
  p.errors.errorNumber = 0;
}

}  // namespace korvane
