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

// Beep after errors, then the closing line.
void writeClosingLine(Program& p, const std::string& text) {
  if (p.errors.errorNumber > 0) beep(p.platform.console);
  try {
    logMark(p, '-', text);
  } catch (const RunError& error) {
    // The handler armed now reports the failure; the run still ends here
    // instead of coming back to this step again and again.
    try {
      raiseError(p, error);
    } catch (const StopRun&) {
    }
  }
}

// The end of a run that started: what the release of the mailer leaves and a
// failure of these steps become part of the run's end.
void releaseAndRestore(Program& p) {
  Console& console = p.platform.console;
  // Its own failures end the shutdown with their number.
  try {
    // While another live run holds the semaphore directory, its freeze is
    // not this run's to release.
    if (pausesMailer(p) && mayRelease(p)) {
      const std::vector<RunError> left = releaseMailer(p);
      reportMailerStillFrozen(p, left);
      if (!left.empty()) noteMailerLeft(p, left.front().number);
    }
    p.runLock.reset();
    enterDirectory(p, p.run.startDirectory);
    showProgress(console, 11, p.conversion.lastProgress);
    console.setCursor(24, 60);
    console.setCursorVisible(true);
    printLine(console, "ready, have fun ....");
  } catch (const RunError& error) {
    noteShutdownFailure(p, error.number, trimBlanks(FEHLER(error.number, error.file)));
  }
}

void shutDown(Program& p) {
  if (!refusedBeforeStart(p.run)) {
    if (p.run.stage == RunStage::Converting) abandonPrivateNodelist(p);
    const std::string closingLine = closeOf(p).closingLine;
    if (!closingLine.empty()) writeClosingLine(p, closingLine);
    noteLateSignal(p);
    releaseAndRestore(p);
  }
  closeAllFiles(p);
  p.platform.console.finish();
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
  shutDown(p);
  const RunClose close = closeOf(p);
  reportProgramEnd(p, close);
  return close.exitCode;
}

}  // namespace korvane
