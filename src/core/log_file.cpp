#include "core/log_file.h"

#include <array>
#include <iostream>
#include <utility>

#include "core/error_echo.h"
#include "util/date_text.h"

namespace korvane {

namespace {

struct PolicyLine {
  int code;
  const char* text;
};

// units: name source; tens: phone policy; hundreds: flags.
constexpr std::array<PolicyLine, 24> kPolicyLines = {{
    {0, "  using pointname, including differing phone#, no flags"},
    {1, "  using name of town, including differing phone#, no flags"},
    {2, "  using sitename, including differing phone#, no flags"},
    {10, "  using pointname, including all phone#, no flags"},
    {11, "  using name of town, including all phone#, no flags"},
    {12, "  using sitename, all differing phone#, no flags"},
    {20, "  using pointname, including differing phone#,\r\n"
         "            stripping other points, no flags"},
    {21, "  using name of town, including differing phone#,\r\n"
         "            stripping other points, no flags"},
    {22, "  using sitename, including differing phone#,\r\n"
         "            stripping other points, no flags"},
    {30, "  using pointname, including no phone#, no flags"},
    {31, "  using name of town, including no phone#, no flags"},
    {32, "  using sitename, including no phone#, no flags"},
    {100, "  using pointname, including differing phone#, including flags"},
    {101, "  using name of town, including differing phone#, including flags"},
    {102, "  using sitename, including differing phone#, including flags"},
    {110, "  using pointname, including all phone#, including flags"},
    {111, "  using name of town, including all phone#, including flags"},
    {112, "  using sitename, all differing phone#, including flags"},
    {120, "  using pointname, including differing phone#,\r\n"
          "            stripping other points, including flags"},
    {121, "  using name of town, including differing phone#,\r\n"
          "            stripping other points, including flags"},
    {122, "  using sitename, including differing phone#,\r\n"
          "            stripping other points, including flags"},
    {130, "  using pointname, including no phone#, including flags"},
    {131, "  using name of town, including no phone#, including flags"},
    {132, "  using sitename, including no phone#, including flags"},
}};

}  // namespace

void openLog(Program& p, const std::string& name) {
  closeLog(p);
  p.run.currentFileName = name;
  p.log.name = name;
  p.log.file = p.platform.files.open(name, OpenMode::Append, Share::DenyWrite, Access::Write);
}

void closeLog(Program& p) {
  std::unique_ptr<File> file = std::move(p.log.file);
  if (!file) return;
  // Every line reached the file when it was written, so a failing close loses
  // nothing; the shutdown must not stop over it.
  try {
    file->close();
  } catch (const RunError&) {
  }
}

void writeLogLine(Program& p) {
  // Writing to a closed log is what the old program met as a bad file number.
  if (!p.log.file) throw RunError{kBadFileNumber};
  try {
    p.log.file->write(p.log.logLine + "\r\n");
  } catch (const RunError&) {
    // The error line names the log, not the file some step named last.
    p.run.currentFileName = p.log.name;
    throw;
  }
  echoErrorLine(p);
}

void logMark(Program& p, char mark, const std::string& text) {
  p.log.logLine = std::string(1, mark) + " " + timeOfDay(p.platform.clock) + "  " + text;
  writeLogLine(p);
}

void writeLogLineOrStderr(Program& p) {
  try {
    writeLogLine(p);
  } catch (const RunError&) {
    std::cerr << "korvane: " << p.log.logLine << '\n';
    errorLineWentToStderr(p);
  }
}

void logMarkOrStderr(Program& p, char mark, const std::string& text) {
  p.log.logLine = std::string(1, mark) + " " + timeOfDay(p.platform.clock) + "  " + text;
  writeLogLineOrStderr(p);
}

std::string timeOfDay(Clock& clock) { return timeText(clock.now()); }

void reopenLog(Program& p) {
  bool fallBack = false;
  try {
    openLog(p, p.settings.logFile);
  } catch (const RunError&) {
    fallBack = true;  // silently: nothing is logged about it
  }
  // The run needs a log: when even the default cannot be opened, the failure
  // goes on to the general handler.
  if (fallBack) openLog(p, kDefaultLogFile);
}

std::string policyText(int policyCode) {
  for (const PolicyLine& line : kPolicyLines) {
    if (line.code == policyCode) return line.text;
  }
  return {};
}

}  // namespace korvane
