#include "driver/shutdown.h"

#include <vector>

#include "conversion/private_nodelist.h"
#include "core/directories.h"
#include "core/error_echo.h"
#include "core/log_file.h"
#include "core/run_end.h"
#include "errors/error_handler.h"
#include "errors/fehler.h"
#include "mailer/semaphores.h"
#include "screen/primitives.h"
#include "util/text.h"

namespace korvane {

namespace {

// Closing is best effort: a file that cannot be closed cleanly has nothing
// left to lose, and the shutdown must go on.
void closeAllFiles(Program& p) {
  for (std::unique_ptr<File>* file : {&p.conversion.list, &p.output.privateNodelist}) {
    if (!*file) continue;
    try {
      (*file)->close();
    } catch (const RunError&) {
    }
    file->reset();
  }
  closeLog(p);
}

// Beep after errors; "have fun...." or, after a signal, which signal stopped
// the run.
void writeClosingLine(Program& p) {
  if (p.errors.errorNumber > 0) beep(p.platform.console);
  const int signal = p.run.end.signal;
  try {
    logMark(p, '-', signal != 0 ? "run stopped by " + signalName(signal) : "have fun....");
  } catch (const RunError& error) {
    // The handler armed now reports the failure; the run still ends here
    // instead of coming back to this step again and again.
    try {
      raiseError(p, error);
    } catch (const StopRun&) {
    }
  }
}

// The end of a run that started. Returns the exit code.
int releaseAndRestore(Program& p) {
  Console& console = p.platform.console;
  int exitCode = p.run.end.exitCode;
  // A signal that came when the run had no safe point left (help mode's wait
  // for a key, the shutdown itself) still tells in the exit code, unless the
  // conversion had completed: its private nodelist is in place by then.
  const int stopSignal = p.platform.stop.signalNumber();
  if (exitCode == 0 && stopSignal != 0 && !p.run.completed) exitCode = kExitSignalBase + stopSignal;
  // Its own failures end the shutdown with their number.
  try {
    // While another live run holds the semaphore directory, its freeze is
    // not this run's to release.
    if (pausesMailer(p) && mayRelease(p)) {
      const std::vector<RunError> left = releaseMailer(p);
      reportMailerStillFrozen(p, left);
      if (!left.empty() && exitCode == 0) exitCode = left.front().number;
    }
    p.runLock.reset();
    enterDirectory(p, p.run.startDirectory);
    showProgress(console, 11, p.conversion.lastProgress);
    console.setCursor(24, 60);
    console.setCursorVisible(true);
    printLine(console, "ready, have fun ....");
  } catch (const RunError& error) {
    exitCode = error.number;
    noteEndReason(p, trimBlanks(FEHLER(error.number, error.file)));
  }
  return exitCode;
}

int shutDown(Program& p) {
  int exitCode = p.run.end.exitCode;
  if (!refusedBeforeStart(p.run)) {
    if (p.run.stage == RunStage::Converting) abandonPrivateNodelist(p);
    if (p.run.end.closingLine) writeClosingLine(p);
    exitCode = releaseAndRestore(p);
  }
  closeAllFiles(p);
  p.platform.console.finish();
  return exitCode;
}

}  // namespace

int runToEnd(Program& p, const std::function<RunEnd()>& course) {
  try {
    try {
      noteRunEnd(p, course());
    } catch (const RunError& error) {
      generalErrorHandler(p, error);
    }
  } catch (const StopRun&) {
  }
  const int exitCode = shutDown(p);
  reportProgramEnd(p, exitCode);
  return exitCode;
}

}  // namespace korvane
