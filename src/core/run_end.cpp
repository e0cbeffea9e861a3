#include "core/run_end.h"

#include <csignal>

namespace korvane {

namespace {

bool ended(const RunEnd& end) { return end.exitCode != 0; }

// The error line logged last says why the run ends.
void keepWhy(Program& p) {
  p.run.end.why = p.errorEcho.lastError;
  p.run.end.whyShown = p.errorEcho.lastErrorShown;
}

}  // namespace

void noteRunEnd(Program& p, const RunEnd& end) {
  RunEnd& run = p.run.end;
  if (ended(run)) return;
  run.exitCode = end.exitCode;
  run.signal = end.signal;
  run.closingLine = end.closingLine;
  keepWhy(p);
}

RunEnd signalEnd(int number) { return {.exitCode = kExitSignalBase + number, .signal = number}; }

void noteLateSignal(Program& p) {
  const int number = p.platform.stop.signalNumber();
  if (number == 0 || p.run.completed) return;
  RunEnd end = signalEnd(number);
  end.closingLine = p.run.end.closingLine;  // due or not, it is behind the run
  noteRunEnd(p, end);
}

void noteMailerLeft(Program& p, int number) {
  p.run.end.mailerLeft = number;
  if (!ended(p.run.end)) keepWhy(p);
}

void noteShutdownFailure(Program& p, int number, const std::string& text) {
  p.run.end.shutdownFailure = number;
  p.run.end.shutdownReason = text;
}

RunClose closeOf(const RunEnd& end, const Audience& audience) {
  RunClose close;
  if (end.closingLine) close.closingLine = end.signal != 0 ? "run stopped by " + signalName(end.signal) : "have fun....";
  // A failure of the shutdown outranks what ended the run; a freeze semaphore
  // left tells only where nothing else did.
  const bool failedToEnd = end.shutdownFailure != 0;
  close.exitCode = failedToEnd ? end.shutdownFailure : ended(end) ? end.exitCode : end.mailerLeft;
  const bool stopped = end.signal != 0 && !failedToEnd;
  if (close.exitCode == 0 || audience.reasonTold) return close;
  if (audience.watched) {
    // The watcher saw the screen end, not the error behind it; a run the
    // watcher stopped needs no word, nor one refused before it started.
    if (stopped || audience.refused) return close;
    if (failedToEnd) {
      close.reason = end.shutdownReason;
    } else if (!end.whyShown) {
      close.reason = end.why;
    }
  } else if (failedToEnd) {
    close.reason = end.shutdownReason;
  } else if (stopped) {
    close.reason = "run stopped by " + signalName(end.signal);
  } else if (end.why.empty()) {
    close.reason = "the run ended with exit code " + std::to_string(close.exitCode);
  } else if (!end.whyShown) {
    // The error that ended the run was one too many to show: it comes last,
    // after the count of the others.
    close.reason = end.why;
    close.reasonWithheld = true;
  }
  return close;
}

RunClose closeOf(const Program& p) {
  return closeOf(p.run.end, {.watched = p.platform.console.fullScreen(),
                             .reasonTold = p.errorEcho.endReasonTold,
                             .refused = refusedBeforeStart(p.run)});
}

void stopRun(Program& p, const RunEnd& end) {
  noteRunEnd(p, end);
  throw StopRun{};
}

void stopIfRequested(Program& p) {
  const int number = p.platform.stop.signalNumber();
  if (number == 0) return;
  stopRun(p, signalEnd(number));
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
