#include "config/setup_dialogue.h"

#include "config/config_record.h"
#include "config/table_editor.h"
#include "mailer/mailer_kind.h"
#include "core/log_file.h"
#include "screen/character_sets.h"
#include "screen/line_editor.h"
#include "screen/primitives.h"
#include "util/path_helpers.h"
#include "util/text.h"

namespace korvane {

namespace {

constexpr char kTitle[] = " Configuration of KORVANE : ";

struct Prompt {
  const char* text;
  int editColumn;
  int maxLength;
  int fieldWidth;
  const char* allowed;
};

constexpr Prompt kLogFilePrompt{"Logfile (eg.: KORVANE.LOG) :", 5, 70, 70, fileNameCharacters};
constexpr Prompt kTaskPrompt{"Task-No. (1-255):", 40, 3, 3, numberCharacters};
constexpr Prompt kPhonePrompt{"include phonenumbers (y/N/a/s) ?:", 40, 1, 1, "yYnNaAsS"};
constexpr Prompt kLookupPrompt{"Nodelist-lookup (Y/n) ?:", 40, 1, 1, "yYnN"};
constexpr Prompt kNodelistPathPrompt{"Nodelistpath ? (DRIVE:\\PATH\\) :", 20, 70, 40, fileNameCharacters};
constexpr Prompt kSysopPrompt{"Your (sysop's) name ? :", 30, 30, 20, nameCharacters};
constexpr Prompt kPrivateNodelistPrompt{"Name of FDPOINT.PVT ?:", 34, 12, 12, fileNameCharacters};
constexpr Prompt kNetmailPrompt{"Netmail in case of error ?:", 38, 1, 1, "YyNn"};
constexpr Prompt kSystemNamePrompt{
    "Replace system name by: system name, point's name, town ? (S/p/t):", 38, 1, 1, "sSpPtT"};
constexpr Prompt kFlagsPrompt{"include flags ?:", 38, 1, 1, "YyNn"};

// The line below a prompt that says why an answer was refused.
constexpr int kNoteRow = 14;
constexpr int kNoteColour = 14;

constexpr const char* kPhoneHelp[] = {
    "y = include phone#, if other than the bosses number",
    "n = do not include any phone# (all -unpublished-)",
    "a = include all phone#s, even if the equal the bosses #",
    "s = only include points with a phone# which differs",
    "    from the bosses #, strip other lines",
};

void clearColumns(Console& console, int row, int first, int last) {
  printAt(console, row, first, std::string(static_cast<std::size_t>(last - first + 1), ' '), 3);
}

void showPrompt(Console& console, const Prompt& prompt) {
  // Up to column 72: the longest prompt (66 characters from column 7) ends
  // there and must not leave its last character behind the next one.
  clearColumns(console, 12, 7, 72);
  printCentred(console, 12, prompt.text);
}

void editAnswer(Program& p, const Prompt& prompt, std::string& value) {
  Console& console = p.platform.console;
  clearColumns(console, 13, 5, 76);
  console.setCursor(13, prompt.editColumn);
  console.setCursorVisible(true);
  editLine(console, p.platform.keyboard, prompt.maxLength, prompt.fieldWidth, value, prompt.allowed);
}

void ask(Program& p, const Prompt& prompt, std::string& value) {
  showPrompt(p.platform.console, prompt);
  editAnswer(p, prompt, value);
}

// A one-letter setting after its answer: upper case; empty, or anything but
// one of its letters (a blank or NUL of a hand-made record), is the default.
void settleLetter(std::string& value, std::string_view letters, char fallBack) {
  value = upperCase(value);
  if (value.size() != 1 || letters.find(value[0]) == std::string_view::npos) value.assign(1, fallBack);
}


// A file error while the log name is tested does not stop the dialogue: the
// log goes on in KORVANE.LOG of the current directory, and the name counts
// as not found.
void noticeIfLogMissing(Program& p, const std::string& name) {
  bool missing = true;
  try {
    missing = fileMissing(p.platform.files, name, PointNames::NotTested);
  } catch (const RunError&) {
    openLog(p, kDefaultLogFile);
  }
  if (missing) popupMessage(p.platform.console, p.platform.keyboard, kMissingFileNotice);
}

// Why an answer is asked again, on the row below the field until the next
// answer; with the beep that refuses it.
void showNote(Console& console, const std::string& note) {
  printAt(console, kNoteRow, centredColumn(note), note, kNoteColour);
  beep(console);
}

// A Linux path is taken in its DOS form, the one the record holds, when it
// lies on a drive; one on no drive is refused with a line below the field
// that says so, and the prompt asks again with it as typed. Whether the
// answer stands.
bool takeDosForm(Program& p, std::string& path, std::string_view what) {
  Console& console = p.platform.console;
  clearColumns(console, kNoteRow, 5, 76);
  if (path.empty() || path.front() != '/') return true;
  try {
    path = p.platform.files.dosPathOf(path);
    return true;
  } catch (const RunError&) {
    showNote(console, "This " + std::string(what) + " lies on no drive of KORVANE_DRIVES");
    return false;
  }
}

void askLogFile(Program& p) {
  std::string& logFile = p.settings.logFile;
  do {
    ask(p, kLogFilePrompt, logFile);
  } while (!takeDosForm(p, logFile, "file"));
  logFile = upperCase(logFile);
  if (!logFile.empty()) noticeIfLogMissing(p, logFile);
  logFile = orDefault(logFile, kDefaultLogFile);
}

void askPhonePolicy(Program& p) {
  Console& console = p.platform.console;
  showPrompt(console, kPhonePrompt);
  int row = 16;
  for (const char* line : kPhoneHelp) {
    clearColumns(console, row, 7, 71);
    printAt(console, row++, 16, line, 3);
  }
  editAnswer(p, kPhonePrompt, p.settings.phonePolicy);
  settleLetter(p.settings.phonePolicy, "YNAS", 'N');
  for (row = 16; row <= 20; ++row) clearColumns(console, row, 5, 76);
}

// The directory is created when missing, under the letter case typed (the
// record holds the path upper-cased, and names are found whatever their
// case). A path that is no directory afterwards is asked again with a line
// saying so: creating it also "succeeds" where a file has its name or the
// user may not create it, and every run would then end with error 76.
void askNodelistPath(Program& p) {
  std::string& path = p.settings.nodelistPath;
  for (;;) {
    ask(p, kNodelistPathPrompt, path);
    if (!takeDosForm(p, path, "directory")) continue;
    const bool made = makeDirectory(p.platform.files, path) == 1 && p.platform.files.directoryExists(path);
    path = upperCase(path);
    if (made) return;
    showNote(p.platform.console, "This directory does not exist and cannot be made");
  }
}

// A name of blanks only would be stored and read back as no name at all.
void askSysopName(Program& p) {
  for (;;) {
    ask(p, kSysopPrompt, p.settings.sysopName);
    if (!trimBlanks(p.settings.sysopName).empty()) return;
    beep(p.platform.console);
  }
}

void askPrompts(Program& p) {
  Settings& s = p.settings;
  const bool mailer = p.run.mailer != MailerKind::None;
  askLogFile(p);
  ask(p, kTaskPrompt, s.taskNumber);
  askPhonePolicy(p);
  ask(p, kLookupPrompt, s.nodelistLookup);
  settleLetter(s.nodelistLookup, "YN", 'Y');
  if (traitsOf(p.run.mailer).asksNodelistPath) askNodelistPath(p);
  // A mailer file may leave the sysop's name to the dialogue.
  if (!mailer || (p.run.mailer == MailerKind::TextFile && !p.mailer.sysopNamed)) askSysopName(p);
  ask(p, kPrivateNodelistPrompt, s.privateNodelistFile);
  s.privateNodelistFile = orDefault(s.privateNodelistFile, kDefaultPrivateNodelist);
  s.privateNodelistFile = upperCase(s.privateNodelistFile);
  if (mailer) ask(p, kNetmailPrompt, s.netmailOnError);
  settleLetter(s.netmailOnError, "YN", 'N');
  ask(p, kSystemNamePrompt, s.systemNameSource);
  settleLetter(s.systemNameSource, "SPT", 'S');
  ask(p, kFlagsPrompt, s.includeFlags);
  settleLetter(s.includeFlags, "YN", 'N');
}

}  // namespace

void runSetupDialogue(Program& p) {
  Console& console = p.platform.console;
  clearColumns(console, 9, 7, 71);
  printCentred(console, 9, kTitle);
  runTableEditor(p);
  for (int row = 10; row <= 23; ++row) clearColumns(console, row, 5, 74);
  askPrompts(p);

  // The screens that follow are cleared in the working colour, not in the
  // colour of the last input field.
  console.setColour(3);
  saveConfiguration(p);
  const std::string& lineBreak = p.run.lineBreak;
  logHeading(p, lineBreak + "----------  " + p.run.todayText + " " + p.run.programTitle + lineBreak +
                    std::string(12, ' ') + "Setup done");
  clearScreen(console);
  printLine(console, p.run.programTitle + ", setup done");
}

}  // namespace korvane
