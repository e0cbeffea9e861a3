#include "driver/check_mode.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "config/config_record.h"
#include "conversion/list_check.h"
#include "conversion/missing_list.h"
#include "conversion/nodelist_lookup.h"
#include "core/directories.h"
#include "core/error_echo.h"
#include "core/run_end.h"
#include "driver/startup.h"
#include "errors/fehler.h"
#include "mailer/mailer_file.h"
#include "platform/terminal/locale_text.h"
#include "platform/terminal/stderr_output.h"
#include "util/text.h"

namespace korvane {

namespace {

constexpr int kNoFault = 0;
constexpr int kFaultFound = 1;
constexpr int kCannotCheck = 2;

struct CheckArguments {
  std::optional<std::string> nodelist;
  std::vector<std::string> lists;
};

std::optional<CheckArguments> parseArguments(const std::vector<std::string>& arguments) {
  CheckArguments parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--check") continue;
    if (argument == "--nodelist") {
      if (parsed.nodelist || i + 1 == arguments.size()) return std::nullopt;
      parsed.nodelist = arguments[++i];
    } else if (argument.starts_with("--")) {
      return std::nullopt;
    } else {
      parsed.lists.push_back(argument);
    }
  }
  return parsed;
}

std::string counted(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One check of the command line: the lists one after the other, and the exit
// code they add up to.
class CheckRun {
 public:
  CheckRun(Platform& platform, std::ostream& out, StderrOutput& errors)
      : platform_(platform), out_(out), errors_(errors) {}

  int status() const { return status_; }

  // A file the check cannot read: said on stderr, with the log's text.
  void cannotRead(int errorNumber, const std::string& shownName, const std::string& detail = {}) {
    cannotCheck(errorText(errorNumber, shownName, detail));
  }
  std::string errorText(int errorNumber, const std::string& shownName, const std::string& detail = {}) {
    return trimBlanks(FEHLER(errorNumber, shownName, detail));
  }
  void cannotCheck(const std::string& text) {
    errors_.line(text);
    cannotCheck();
  }
  // What cannot be checked was said already.
  void cannotCheck() { status_ = kCannotCheck; }

  // Checks the list of the row p.conversion.row found as p.conversion.listFileName.
  void checkList(Program& p, const std::string& shownName, const std::string& configuredName,
                 const std::string& shownNodelist, bool rowSaysThreeD) {
    ListCheck check(out_, shownName, shownNodelist);
    try {
      const ListSummary summary = check.check(p, configuredName, rowSaysThreeD);
      out_ << shownName << ": " << (summary.fourD ? "4D" : "3D") << " list, "
           << counted(summary.bosses, "boss", "bosses") << ", " << counted(summary.points, "point", "points")
           << ", " << counted(summary.faults, "fault", "faults") << '\n';
      if (summary.faults > 0) status_ = std::max(status_, kFaultFound);
    } catch (const RunError& error) {
      cannotCheck(errorText(error.number, shownName, error.detail) + whyNamed(error));
    }
  }
  // Why the system refused the list: the name shown is the sysop's own
  // (a host path, or the list the record's row found).
  static std::string whyNamed(const RunError& error) {
    if (error.reason.empty() || error.number == kFileNotFound || error.number == kPathNotFound) return {};
    return " [" + error.reason + "]";
  }

  // The DOS name of a file named on the command line (a POSIX path, relative
  // to the current directory unless absolute); none when no drive holds it.
  std::optional<std::string> dosName(const std::string& posixName) {
    FileSystem& files = platform_.files;
    try {
      std::filesystem::path path = posixName;
      if (path.is_relative()) path = std::filesystem::path(files.posixPath(files.currentDirectory())) / path;
      return files.dosPathOf(path.lexically_normal().string());
    } catch (const RunError& error) {
      cannotRead(error.number, posixName);
      return std::nullopt;
    }
  }

 private:
  Platform& platform_;
  std::ostream& out_;
  StderrOutput& errors_;
  int status_ = kNoFault;
};

// Each file as a 3D list of zone 2 (a Zone line in it says otherwise), under
// the program's first-row defaults; hosts named instead of addressed are
// looked up in the nodelist given.
void checkNamedFiles(CheckRun& run, Platform& platform, const CheckArguments& arguments) {
  std::string nodelist;
  if (arguments.nodelist) {
    const auto name = run.dosName(*arguments.nodelist);
    if (!name) return;
    if (!platform.files.fileExists(*name)) return run.cannotRead(kFileNotFound, *arguments.nodelist);
    nodelist = *name;
  }
  for (const std::string& shownName : arguments.lists) {
    const auto name = run.dosName(shownName);
    if (!name) continue;
    Program p(platform);
    p.settings.pointlistTable[0] = PointlistEntry{*name, nodelist, "2", "3"};
    p.conversion.row = 1;
    p.conversion.listFileName = *name;
    p.conversion.referenceNodelistName = nodelist;
    run.checkList(p, shownName, *name, nodelist.empty() ? "" : *arguments.nodelist, false);
  }
}

// The configuration a conversion run started here would load, found as its
// start-up finds it: the mailer's values (FD, IM or a KORVANE_MAILER file),
// setupN.kr in the nodelist directory or the current one, else setup.kr, its
// settings applied as the run applies them; none, said, when it cannot be
// found, read or trusted. The current directory is then the one the record
// was read in.
std::optional<Settings> readRecord(CheckRun& run, Platform& platform) {
  FileSystem& files = platform.files;
  Program p(platform);
  p.run.startDirectory = files.currentDirectory();
  try {
    takeMailerFile(p);
    findConfigurationFile(p, NodelistDirectory::Existing);
  } catch (const StopRun&) {
    run.cannotCheck();  // a wrong mailer file: said already
    return std::nullopt;
  } catch (const RunError& error) {
    run.cannotRead(error.number, error.file, error.detail);
    return std::nullopt;
  }
  const std::string located = p.run.configFile;
  for (const std::string& name : {located, std::string("setup.kr")}) {
    p.run.configFile = name;
    try {
      applyLoadedRecord(p, readConfigRecord(*files.openConfigFile(name)));
      return p.settings;
    } catch (const UntrustedFile& untrusted) {
      run.cannotCheck(untrusted.posixPath + " is not used: " + untrusted.why);
      return std::nullopt;
    } catch (const RunError& error) {
      if (error.number == kFileNotFound || error.number == kPathNotFound) continue;
      run.cannotRead(error.number, name);
      return std::nullopt;
    }
  }
  run.cannotCheck("no configuration file: neither " + located + " nor setup.kr is in " +
                  files.posixPath(files.currentDirectory()) + "; name the lists to check");
  return std::nullopt;
}

// Enters the directory a run finds the lists in: the record's nodelist
// directory (the current one when the mailer names none). False, said, when
// that cannot be done.
bool enterListDirectory(CheckRun& run, Platform& platform, Settings& settings) {
  FileSystem& files = platform.files;
  const std::string stored = settings.nodelistPath;
  try {
    Program p(platform);
    if (!stored.empty()) enterDirectory(p, stored);
    settings.nodelistPath = files.currentDirectory();
    return true;
  } catch (const RunError& error) {
    run.cannotCheck("the record's nodelist directory: " + run.errorText(error.number, error.file) + " [" +
                    files.whereOnHost(stored) + "]");
  }
  return false;
}

// The newest list of every row, with the row's 3D/4D mark, zone and reference
// nodelist, found where a run finds them.
void checkConfiguredRows(CheckRun& run, Platform& platform) {
  auto settings = readRecord(run, platform);
  if (!settings || !enterListDirectory(run, platform, *settings)) return;
  for (int row = 1; row <= 10; ++row) {
    const PointlistEntry& entry = settings->pointlistTable[static_cast<std::size_t>(row - 1)];
    const std::string name = trimBlanks(entry.pointlistFile);
    if (name.empty()) return;
    const std::string found = findNewestListFile(platform.files, name);
    if (found.empty()) {
      run.cannotCheck("Error: " + name + " not available !" + whereListWasSought(platform.files, name));
      continue;
    }
    Program p(platform);
    p.settings = *settings;
    p.conversion.row = row;
    p.conversion.listFileName = found;
    p.conversion.referenceNodelistName = findReferenceNodelist(p, entry.referenceNodelist);
    run.checkList(p, found, name, p.conversion.referenceNodelistName, entry.dimension != "4");
  }
}

}  // namespace

bool checkReadsRecord(const std::vector<std::string>& arguments) {
  const auto parsed = parseArguments(arguments);
  return parsed && parsed->lists.empty() && !parsed->nodelist;
}

int runCheck(const std::vector<std::string>& arguments, Platform& platform, std::ostream& out,
             std::ostream& errors) {
  useTerminalLocale();
  StderrOutput stderrOutput(errors);
  const auto parsed = parseArguments(arguments);
  if (!parsed) {
    stderrOutput.write(std::string(kCheckUsage) + "\n");
    return kCannotCheck;
  }
  CheckRun run(platform, out, stderrOutput);
  if (parsed->lists.empty() && parsed->nodelist) {
    stderrOutput.write(std::string(kCheckUsage) + "\n");  // a nodelist to look up in, and no list
    return kCannotCheck;
  }
  try {
    if (parsed->lists.empty()) {
      checkConfiguredRows(run, platform);
    } else {
      checkNamedFiles(run, platform, *parsed);
    }
  } catch (const RunError& error) {
    // A search the system failed (an I/O error, no descriptor left): what
    // it looked for cannot be read, and is not taken for missing.
    run.cannotRead(error.number, error.file, error.detail);
  }
  out.flush();
  return run.status();
}

}  // namespace korvane
