#include "errors/list_warnings.h"

#include <string>

#include "core/log_file.h"
#include "errors/fehler.h"

namespace korvane {

namespace {

// The error line of the fault, what it concerns appended; logged (stderr
// takes it where the log cannot).
void logFault(Program& p, int number, const std::string& concerns) {
  p.errors.errorNumber = static_cast<std::int16_t>(number);
  FEHLER(number, p.log.logLine, "", p.platform.clock.now());
  p.log.logLine += concerns;
  writeLogLineOrStderr(p);
}

}  // namespace

void logPointWithoutPhoneComma(Program& p) {
  const PointlistEntry& row = p.settings.pointlistTable.at(static_cast<std::size_t>(p.conversion.row - 1));
  logFault(p, kPointWithoutPhoneComma, "(" + row.referenceZone + ":" + p.conversion.pointSystemName + ")");
  p.errors.errorNumber = 0;
}

void logPointWithoutSpeedComma(Program& p) { logFault(p, kPointWithoutSpeedComma, ""); }

void logZonePrefixRemoved(Program& p) {
  const std::string& field = p.conversion.hostAddressField;
  p.output.bossLine = "," + field;
  logFault(p, kZonePrefixRemoved, "(" + field + ")");
  p.errors.errorNumber = 0;
}

}  // namespace korvane
