#include "errors/error_handler.h"

#include <string>

#include "core/error_echo.h"
#include "core/log_file.h"
#include "errors/fehler.h"
#include "mailer/semaphores.h"
#include "screen/primitives.h"

namespace korvane {

namespace {

// The error line's text: the error table's, and of a read error which file.
std::string errorText(Program& p, const RunError& error) {
  p.errors.errorNumber = static_cast<std::int16_t>(error.number);
  std::string text = FEHLER(error.number, error.file, error.detail);
  // The text of a read error names no file; the sysop needs to know which.
  if (error.number == kDeviceIoError) text += " (" + error.file + ")";
  return text;
}

// The log keeps the mailer's format; stderr, read away from the DOS view,
// also says where on the host the file lies and why the system refused it,
// and of a list line the conversion cannot take apart its text and what is
// wrong with it; and the list the failure was met in.
StderrNote stderrNote(Program& p, const RunError& error) {
  if (error.line == 0) return {whereAndWhy(p.platform.files, error), error.list};
  std::string detail = ": \"" + error.lineText + "\"";
  if (!error.malformed.empty()) detail += ": " + error.malformed;
  return {detail, error.list};
}

}  // namespace

void raiseError(Program& p, const RunError& error) {
  if (p.errors.armed == Handler::Conversion) conversionErrorHandler(p, error);
  generalErrorHandler(p, error);
}

void withFreezeRetry(Program& p, const std::function<void()>& step) {
  armHandler(p, Handler::General);
  try {
    step();
  } catch (const RunError& failure) {
    // Another task may hold the file: pause the mailer again and try once
    // more; a second failure is the general handler's. When even the pause
    // fails (no descriptor left, say), the step's own failure is the one
    // reported: it names the file that could not be opened.
    try {
      freezeMailer(p);
    } catch (const RunError&) {
      generalErrorHandler(p, failure);
    }
    try {
      step();
    } catch (const RunError& again) {
      generalErrorHandler(p, again);
    }
  }
  armHandler(p, Handler::General);
}

void generalErrorHandler(Program& p, const RunError& error) {
  const int number = error.number;
  Console& console = p.platform.console;
  clearScreen(console);
  p.errors.errorNumber = static_cast<std::int16_t>(number);
  printAt(console, 19, 1,
          "Error " + std::to_string(number) + ", have a look onto " + p.settings.logFile, 14);
  logMarkOrStderr(p, '?', errorText(p, error) + " errortag  " + std::to_string(static_cast<int>(p.run.errorTag)),
                  stderrNote(p, error));
  noteRunEnd(p, {.exitCode = number});  // after its line, which says why
  switch (number) {
    case kBadFileName:
      printAt(console, 19, 1, "Filename not valid....", 14);
      break;
    case kFileAccessError:
      printAt(console, 19, 1, "file access-error on " + error.file, 14);
      break;
    case kFileNotFound:
    case kPathNotFound:
      printAt(console, 19, 1, "Path or file not found......", 14);
      break;
    default:
      break;
  }
  throw StopRun{};
}

void conversionErrorHandler(Program& p, const RunError& error) {
  const int number = error.number;
  std::string text = errorText(p, error);
  if (number == kIllegalFunctionCall) {
    // A list line the conversion cannot take apart: the line names the
    // list and the line's number, as the lines of file errors name their
    // file; stderr, read where the list is not at hand, shows its text and
    // what is wrong with it too.
    text += " (" + error.list;
    if (error.line > 0) text += " line " + std::to_string(error.line);
    text += ")";
  }
  // Every error that ends the conversion is logged, 53 and 76 (a missing
  // reference nodelist, a vanished directory) too: a run must not end early
  // with nothing in the log but its closing line.
  logMarkOrStderr(p, '?', text, stderrNote(p, error));
  stopRun(p, {.exitCode = number});
}

}  // namespace korvane
