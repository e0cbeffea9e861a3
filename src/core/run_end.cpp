#include "core/run_end.h"

#include <csignal>


namespace korvane {

void stopIfRequested(Program& p) {
  const int number = p.platform.stop.signalNumber();
  if (number == 0) return;
  p.run.stopSignal = number;
  noteRunEnd(p, kExitSignalBase + number);
  throw EndWithClosingLine{};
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
