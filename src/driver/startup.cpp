#include "driver/startup.h"

#include <cctype>
#include <string>

#include "core/directories.h"
#include "core/error_echo.h"
#include "core/log_file.h"
#include "core/program.h"
#include "core/refusal_log.h"
#include "core/run_end.h"
#include "driver/help_mode.h"
#include "driver/run_sequence.h"
#include "driver/setup_mode.h"
#include "driver/shutdown.h"
#include "driver/version.h"
#include "mailer/mailer_config.h"
#include "mailer/mailer_file.h"
#include "mailer/mailer_kind.h"
#include "screen/primitives.h"
#include "util/date_text.h"
#include "util/path_helpers.h"
#include "util/text.h"

namespace korvane {

namespace {

constexpr char kProgramTitle[] = KORVANE_PROGRAM_TITLE;

void drawTitleScreen(Program& p) {
  Console& console = p.platform.console;
  drawBox(console, 2, 2, 23, 76, 3);
  printCentred(console, 3, p.run.programTitle + " by the KORVANE developers");
  printCentred(console, 4, "again a step forward :-)");
  printCentred(console, 6, "free software for FidoNet nodes and their points");
  printCentred(console, 8, "MultiZone-Pointlistconverter");
}

}  // namespace

std::string taskNumberOf(const std::optional<std::string>& value) {
  if (!value) return "0";
  std::size_t i = value->find_first_not_of(' ');
  if (i == std::string::npos) return "0";
  bool negative = false;
  if ((*value)[i] == '-' || (*value)[i] == '+') negative = (*value)[i++] == '-';
  long number = 0;
  while (i < value->size() && std::isdigit(static_cast<unsigned char>((*value)[i])) &&
         number < 100000000) {
    number = number * 10 + ((*value)[i++] - '0');
  }
  return std::to_string(negative ? -number : number);
}

namespace {

// FD or IM may be given as a POSIX path; the program speaks DOS paths.
std::string mailerDirectoryOf(Program& p, const std::string& value) {
  if (!value.empty() && value.front() == '/') return p.platform.files.dosPathOf(value);
  return value;
}

void detectMailer(Program& p) {
  RunState& run = p.run;
  // Set before anything here can fail, so that the shutdown of a run that
  // ends here releases in the start directory, not in a drive's root. A
  // mailer file has named its semaphore directory already.
  if (run.mailer != MailerKind::TextFile) {
    p.mailer.semaphorePath = run.startDirectory;
    stripTrailingBackslash(p.mailer.semaphorePath);
  }
  Environment& environment = p.platform.environment;
  const std::string fd = environment.get("FD").value_or("");
  const std::string im = environment.get("IM").value_or("");
  if (!fd.empty()) {
    run.mailer = MailerKind::FrontDoor;
  } else if (!im.empty()) {
    run.mailer = MailerKind::InterMail;
  }
  const MailerTraits& traits = traitsOf(run.mailer);
  if (run.mailer == MailerKind::TextFile) {
    // Its values are taken; there is no mailer directory to enter.
    run.mailerSystemPath.clear();
    run.mailerDrive.clear();
  } else if (run.mailer != MailerKind::None) {
    // A POSIX path no drive maps is error 76.
    const std::string value = upperCase(mailerDirectoryOf(p, run.mailer == MailerKind::FrontDoor ? fd : im));
    run.mailerSystemPath = value;
    stripTrailingBackslash(run.mailerSystemPath);
    run.mailerConfigFile = run.mailerSystemPath + "\\" + traits.configFile;
    run.mailerDrive = value.substr(0, 2);
  } else {
    run.mailerSystemPath = upperCase(p.platform.files.currentDirectory());
    stripTrailingBackslash(run.mailerSystemPath);
    run.mailerConfigFile = run.mailerSystemPath + "\\" + traits.configFile;
    run.mailerDrive.clear();
  }
}

void readMailer(Program& p) {
  // A mailer file's directories are all there: it was refused otherwise.
  if (p.run.mailer == MailerKind::None || p.run.mailer == MailerKind::TextFile || p.run.mailerSystemPath.empty()) {
    return;
  }
  enterDirectory(p, p.run.mailerSystemPath, StartStage::MailerDrive, StartStage::MailerDirectory);
  readMailerConfig(p);
}

// The configuration file lives in the nodelist directory, which a run
// creates when missing; without a usable one it is sought in the current
// directory.
void locateConfigurationFile(Program& p, NodelistDirectory directory) {
  std::string& nodelistPath = p.settings.nodelistPath;
  const std::string fileName = "setup" + p.settings.taskNumber + ".kr";
  stripTrailingBackslash(nodelistPath);
  const bool exists = directory == NodelistDirectory::Create ? makeDirectory(p.platform.files, nodelistPath) == 1
                                                              : !nodelistPath.empty() &&
                                                                    p.platform.files.directoryExists(nodelistPath);
  if (exists) {
    enterDirectory(p, nodelistPath);
    p.run.configFile = nodelistPath + "\\" + fileName;
  } else {
    p.run.configFile = fileName;
  }
}

}  // namespace

void findConfigurationFile(Program& p, NodelistDirectory directory) {
  p.settings.taskNumber = taskNumberOf(p.platform.environment.get("TASK"));
  detectMailer(p);
  readMailer(p);
  locateConfigurationFile(p, directory);
}

namespace {

void setStartValues(Program& p) {
  p.run.programTitle = kProgramTitle;
  p.run.lineBreak = "\r\n";
  p.settings.pointlistTable[0] = PointlistEntry{"points24", "nodelist", "2", "3"};
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool selectsHelp(const std::string& commandLine) {
  const std::string upper = upperCase(commandLine);
  return upper.empty() || contains(upper, "/H") || contains(upper, "-H");
}

// Without its log a run cannot report anything; it stops with a message. Help
// writes nothing to the log, so it is shown without one (in a directory the
// user cannot write, say). A log that another program holds may be held by a
// live conversion started in this directory: then a conversion goes on as far
// as the semaphore lock, which tells (and ends it as a second run), and setup
// stops when it is selected.
// A node of a mailer file keeps it in its nodelist directory: nothing is
// created where cron happens to start it.
void openStartLog(Program& p, bool help) {
  p.settings.logFile = kDefaultLogFile;
  std::string name = p.settings.logFile;
  if (p.run.mailer == MailerKind::TextFile) {
    p.run.startLogPlace = p.settings.nodelistPath;
    name = p.settings.nodelistPath + "\\" + kDefaultLogFile;
  }
  try {
    openLog(p, name);
  } catch (const RunError& error) {
    if (help) {
      p.platform.console.errorLine(startLogTrouble(p, error.number) + "; help is shown without it");
      return;
    }
    p.run.startLogError = error.number;
    if (error.number != kRecordLocked) requireStartLog(p);
  }
}

void startUp(Program& p, const std::string& commandLine) {
  Console& console = p.platform.console;
  clearScreen(console);
  p.run.todayText = dateText(p.platform.clock.now());
  console.setCursor(24, 79);
  console.setCursorVisible(false);
  setStartValues(p);
  takeMailerFile(p);  // a wrong one is refused before the log is opened
  openStartLog(p, selectsHelp(commandLine));
  p.run.startDirectory = p.platform.files.currentDirectory();
  drawTitleScreen(p);
  p.run.errorTag = StartStage::StartingUp;
  p.run.commandLine = upperCase(commandLine);
  findConfigurationFile(p, NodelistDirectory::Create);
  p.run.errorTag = StartStage::Running;
}

RunEnd runSelectedMode(Program& p) {
  const std::string& commandLine = p.run.commandLine;
  if (selectsHelp(commandLine)) return runHelpMode(p);
  if (contains(commandLine, "/SETUP")) {
    requireStartLog(p);
    return runSetupMode(p);
  }
  p.run.eachMode = contains(commandLine, "/EACH");
  return runConversion(p);
}

}  // namespace

int runProgram(const std::string& commandLine, Platform& platform) {
  Program p(platform);
  const RefusalsLogged refusals(p);
  return runToEnd(p, [&] {
    startUp(p, commandLine);
    return runSelectedMode(p);
  });
}

}  // namespace korvane
