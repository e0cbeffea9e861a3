#include "core/run_end.h"

#include <csignal>

namespace korvane {

void noteRunEnd(Program& p, const RunEnd& end) {
  if (p.run.end.exitCode != 0) return;
  p.run.end = end;
  p.errorEcho.endingError = p.errorEcho.lastError;
  p.errorEcho.endingErrorShown = p.errorEcho.lastErrorShown;
}

void stopRun(Program& p, const RunEnd& end) {
  noteRunEnd(p, end);
  throw StopRun{};
}

void stopIfRequested(Program& p) {
  const int number = p.platform.stop.signalNumber();
  if (number == 0) return;
  stopRun(p, {.exitCode = kExitSignalBase + number, .signal = number});
}

std::string signalName(int number) {
  switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(number);
  }
}

}  // namespace korvane
