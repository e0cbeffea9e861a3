#include "config/config_record.h"

#include "core/log_file.h"
#include "core/run_end.h"
#include "errors/error_handler.h"
#include "screen/primitives.h"
#include "util/text.h"

namespace korvane {

namespace {

// Field widths of the record and of one pointlist table row.
constexpr std::size_t kReservedSize = 16;
constexpr std::size_t kTableStart = 16;
constexpr std::size_t kRowSize = 30;
constexpr std::size_t kNameField = 13;  // file name fields; 12 characters are read back
constexpr std::size_t kStoredName = 12;
constexpr std::size_t kZoneField = 3;
constexpr std::size_t kSettingsStart = 320;

constexpr std::size_t kLogFileAt = 320, kLogFileWidth = 80;
constexpr std::size_t kTaskNumberAt = 400, kTaskNumberWidth = 3;
constexpr std::size_t kPhonePolicyAt = 403;
constexpr std::size_t kNodelistLookupAt = 404;
constexpr std::size_t kNodelistPathAt = 405, kNodelistPathWidth = 70;
constexpr std::size_t kSysopNameAt = 475, kSysopNameWidth = 30;
constexpr std::size_t kPrivateNodelistAt = 505, kPrivateNodelistWidth = 12;
constexpr std::size_t kNetmailOnErrorAt = 517;
constexpr std::size_t kSystemNameSourceAt = 518;
constexpr std::size_t kIncludeFlagsAt = 519;

std::string field(std::string_view record, std::size_t offset, std::size_t width) {
  return trimBlanks(record.substr(offset, width));
}

}  // namespace

std::string buildConfigRecord(const Settings& settings) {
  std::string record(kReservedSize, '\0');
  for (const PointlistEntry& row : settings.pointlistTable) {
    record += fitWidth(row.pointlistFile, kNameField);
    record += fitWidth(row.referenceNodelist, kNameField);
    record += fitWidth(row.referenceZone, kZoneField);
    record += fitWidth(row.dimension, 1);
  }
  record.resize(kSettingsStart, ' ');
  record += fitWidth(settings.logFile, kLogFileWidth);
  record += fitWidth(settings.taskNumber, kTaskNumberWidth);
  // The one-character settings always take exactly their byte, so the record
  // stays 520 bytes whatever the dialogue left in them.
  record += fitWidth(settings.phonePolicy, 1);
  record += fitWidth(settings.nodelistLookup, 1);
  record += fitWidth(settings.nodelistPath, kNodelistPathWidth);
  record += fitWidth(settings.sysopName, kSysopNameWidth);
  record += fitWidth(settings.privateNodelistFile, kPrivateNodelistWidth);
  record += fitWidth(settings.netmailOnError, 1);
  record += fitWidth(settings.systemNameSource, 1);
  record += fitWidth(settings.includeFlags, 1);
  return record;
}

void applyConfigRecord(Settings& settings, std::string_view stored,
                       const std::string& currentDirectory) {
  // A short file reads as if the rest of the record were NUL bytes.
  std::string record(stored.substr(0, kConfigRecordSize));
  record.resize(kConfigRecordSize, '\0');

  // A sysop name from the mailer's configuration brings its nodelist
  // directory along; the stored pair is used only without one.
  if (settings.sysopName.empty()) {
    settings.nodelistPath =
        orDefault(field(record, kNodelistPathAt, kNodelistPathWidth), currentDirectory);
    settings.sysopName = field(record, kSysopNameAt, kSysopNameWidth);
  }

  settings.pointlistTable.fill(PointlistEntry{});
  for (std::size_t r = 0; r < settings.pointlistTable.size(); ++r) {
    const std::string_view row = std::string_view(record).substr(kTableStart + r * kRowSize, kRowSize);
    PointlistEntry& entry = settings.pointlistTable[r];
    entry.pointlistFile = field(row, 0, kStoredName);
    if (entry.pointlistFile.empty()) break;  // the first free row ends the table
    entry.referenceNodelist = field(row, kNameField, kStoredName);
    entry.referenceZone = field(row, 2 * kNameField, kZoneField);
    entry.dimension = field(row, 2 * kNameField + kZoneField, 1);
  }

  settings.logFile = orDefault(field(record, kLogFileAt, kLogFileWidth), kDefaultLogFile);
  settings.taskNumber = field(record, kTaskNumberAt, kTaskNumberWidth);
  settings.phonePolicy = field(record, kPhonePolicyAt, 1);
  settings.nodelistLookup = field(record, kNodelistLookupAt, 1);
  settings.privateNodelistFile =
      orDefault(field(record, kPrivateNodelistAt, kPrivateNodelistWidth), kDefaultPrivateNodelist);
  // Taken as the bytes they are: a blank matches none of the letters.
  settings.netmailOnError = record.substr(kNetmailOnErrorAt, 1);
  settings.systemNameSource = record.substr(kSystemNameSourceAt, 1);
  settings.includeFlags = record.substr(kIncludeFlagsAt, 1);
}

std::string readConfigRecord(File& file) {
  std::string record = file.readAt(0, kConfigRecordSize);
  file.close();
  return record;
}

void loadConfiguration(Program& p, const std::string& record) {
  Console& console = p.platform.console;
  const std::string notice =
      "reading " + upperCase(p.run.configFile) + ", please wait a moment ...";
  printAt(console, 12, 7, std::string(65, ' '), 3);
  printAt(console, 12, centredColumn(notice), notice, 3);
  console.present();
  applyLoadedRecord(p, record);
  reopenLog(p);
}

void applyLoadedRecord(Program& p, const std::string& record) {
  // A cut-off record (a full disk, a copy that broke off) would give its
  // names as NUL bytes: the private nodelist's among them.
  if (record.size() < kConfigRecordSize) throw RunError{kInputPastEnd, p.run.configFile};

  // A mailer file names the nodelist directory whether or not it names the sysop.
  const std::string mailerNodelistPath = p.settings.nodelistPath;
  applyConfigRecord(p.settings, record, p.platform.files.currentDirectory());
  if (p.run.mailer == MailerKind::TextFile) p.settings.nodelistPath = mailerNodelistPath;
}

void saveConfiguration(Program& p) {
  const std::string record = buildConfigRecord(p.settings);
  // The node's files are touched from here on: the setup ends the way a run
  // that started does, the mailer released.
  p.run.stage = RunStage::Started;
  try {
    std::unique_ptr<File> file = p.platform.files.open(p.run.configFile, OpenMode::Binary,
                                                       Share::DenyReadWrite, Access::Write);
    file->writeAt(0, record);
    file->close();
  } catch (const RunError& error) {
    // 70: another process holds the file. The open is refused before
    // anything is written, so the old record stays intact.
    if (error.number != kRecordLocked) throw;
    Console& console = p.platform.console;
    beep(console);
    clearScreen(console);
    console.setCursor(22, 1);
    printLine(console,
              "ERROR, " + upperCase(p.run.configFile) + " opened by another application!");
    stopRun(p, {.exitCode = error.number, .closingLine = false});
  }
}

}  // namespace korvane
