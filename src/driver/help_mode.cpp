#include "driver/help_mode.h"

#include <string>
#include <vector>

#include "core/directories.h"
#include "core/error_echo.h"
#include "mailer/mailer_kind.h"
#include "core/log_file.h"
#include "core/run_end.h"
#include "screen/primitives.h"

namespace korvane {

namespace {

std::string joined(const std::vector<std::string>& texts) {
  std::string line;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    line += (line.empty() ? "" : ", ") + text;
  }
  return line;
}

// A node of a mailer file knows its files by their host paths; the DOS name
// stays where no host path can be told.
std::string hostPath(Program& p, const std::string& dosPath) {
  try {
    return p.platform.files.posixPath(dosPath);
  } catch (const RunError&) {
    return dosPath;
  }
}

// The mailer file and the values it gave, a line each, as the mailer's
// configuration file is named for FrontDoor.
void printMailerFileLines(Program& p) {
  Console& console = p.platform.console;
  const std::string indent(11, ' ');
  const MailerValues& mailer = p.mailer;
  printLine(console, "Mailer   : File: " + hostPath(p, p.run.mailerConfigFile) + ", Task No.:" + p.settings.taskNumber);
  printLine(console, indent + "Netmail  : " + hostPath(p, mailer.netmailPath));
  printLine(console, indent + "Nodelist : " + hostPath(p, p.settings.nodelistPath));
  printLine(console, indent + "Address  : " +
                         joined({mailer.systemAddresses.begin(), mailer.systemAddresses.end()}));
  if (mailer.sysopNamed) printLine(console, indent + "Sysop    : " + p.settings.sysopName);
  printLine(console, indent + "Semaphore: " + hostPath(p, mailer.semaphorePath));
  // A line each: host paths are long.
  for (std::size_t i = 0; i < mailer.rescanFiles.size(); ++i) {
    printLine(console, indent + (i == 0 ? "Rescan   : " : "           ") + hostPath(p, mailer.rescanFiles[i]));
  }
}

}  // namespace

RunEnd runHelpMode(Program& p) {
  // Its shutdown releases the freeze an interrupted run left.
  p.run.stage = RunStage::Started;
  Console& console = p.platform.console;
  const RunState& run = p.run;
  const std::string setupFiles =
      ", Task No.:" + p.settings.taskNumber + ", Setupfile : " + run.mailerConfigFile;
  clearScreen(console);
  printLine(console, "");
  printLine(console, run.programTitle + " by the KORVANE developers, " + run.todayText + ", " +
                         timeOfDay(p.platform.clock));
  printLine(console, "KORVANE's   parameters  results");
  printLine(console, "");
  printLine(console, "KORVANE.EXE /h       -> you just did so; shows help");
  printLine(console, "KORVANE.EXE /C       -> runs KORVANE configured");
  printLine(console, "KORVANE.EXE /SHELL   -> runs KORVANE configured in SHELL-mode, ");
  printLine(console, "                        no release of FREEZE-files after running");
  printLine(console, "KORVANE.EXE /SETUP   -> runs KORVANE configuration");
  printLine(console, "KORVANE.EXE --check  -> checks the configured lists, converts nothing;");
  printLine(console, "                        --check [--nodelist NODELIST] FILE ... those files");
  printLine(console, "");
  printLine(console, "Please tell me by parameter, what to do!");
  printLine(console, "");
  if (run.mailer != MailerKind::None) printLine(console, "Environment:");
  if (const std::string name = traitsOf(run.mailer).helpName; !name.empty()) {
    printLine(console, name + ": System: " + run.mailerSystemPath + setupFiles);
  }
  // FrontDoor wins over IM, which the screen names all the same.
  if (run.mailer == MailerKind::FrontDoor && !p.platform.environment.get("IM").value_or("").empty()) {
    printLine(console, "InterMail: System: " + run.mailerSystemPath + setupFiles);
  }
  if (run.mailer == MailerKind::TextFile) printMailerFileLines(p);
  const std::string configFile = run.mailer == MailerKind::TextFile ? hostPath(p, run.configFile) : run.configFile;
  printLine(console, "KORVANE  : Task No.:" + p.settings.taskNumber + ", Setupfile : " + configFile);
  printLine(console, "Read documentation for details");
  beep(console);
  enterDirectory(p, run.startDirectory);
  // Only a person at a terminal is asked for a key: with stdout in a pipe
  // ("korvane /h | head") nobody sees the screen wait.
  if (console.fullScreen() || console.crampedTerminal()) {
    try {
      waitKey(console, p.platform.keyboard);
    } catch (const InputEnded&) {
      // The terminal went away, or a signal ended the wait.
    }
  }
  if (const int signal = p.platform.stop.signalNumber(); signal != 0) {
    tellEndReason(p, "stopped by " + signalName(signal));
  }
  return {.closingLine = false};
}

}  // namespace korvane
