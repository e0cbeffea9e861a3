#include "mailer/mailer_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/error_echo.h"
#include "core/run_end.h"
#include "core/trusted_config.h"
#include "platform/terminal/cp437.h"
#include "platform/files/dos_name.h"
#include "platform/files/dos_path.h"
#include "platform/error_numbers.h"
#include "platform/error_reason.h"
#include "platform/files/file_system.h"
#include "platform/run_error.h"
#include "util/path_helpers.h"

namespace korvane {

namespace {

constexpr char kVariable[] = "KORVANE_MAILER";
constexpr char kBlanks[] = " \t";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr long kLargestNumber = 65535;

enum class Keyword { Netmail, Nodelist, Address, Sysop, Semaphore, Rescan };

struct KeywordName {
  const char* name;
  Keyword keyword;
};

constexpr KeywordName kKeywords[] = {
    {"netmail", Keyword::Netmail}, {"nodelist", Keyword::Nodelist},   {"address", Keyword::Address},
    {"sysop", Keyword::Sysop},     {"semaphore", Keyword::Semaphore}, {"rescan", Keyword::Rescan},
};

std::optional<Keyword> keywordOf(std::string_view word) {
  for (const KeywordName& k : kKeywords) {
    if (equalsIgnoringCase(word, k.name)) return k.keyword;
  }
  return std::nullopt;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The value after the keyword: up to a "#" or ";" that follows a blank (so a
// DOS path or a name may hold either), trailing blanks removed.
std::string_view valueOf(std::string_view rest) {
  const std::size_t start = rest.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  rest.remove_prefix(start);
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if ((rest[i] == '#' || rest[i] == ';') && isBlank(rest[i - 1])) {
      rest = rest.substr(0, i);
      break;
    }
  }
  if (rest.front() == '#' || rest.front() == ';') return {};
  const std::size_t end = rest.find_last_not_of(kBlanks);
  return rest.substr(0, end + 1);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A fault of the line being read; the reading loop adds its number.
[[noreturn]] void fault(const std::string& what) { throw MailerFileFault{0, what}; }

// One number of an address: decimal digits only, 0 ... 65535, written back
// without leading zeros.
std::optional<std::string> addressNumber(std::string_view digits, std::string& why) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kLargestNumber) {
      why = std::string(digits) + " is above 65535";
      return std::nullopt;
    }
  }
  return std::to_string(value);
}

// zone:net/node or zone:net/node.point, as the mailer's own addresses are
// written (no leading zeros, no point 0), so that zones compare as texts.
std::string addressOf(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  const std::size_t point = text.find('.');
  std::string numbers[4];
  std::string why;
  const bool shaped = colon != std::string_view::npos && slash != std::string_view::npos && colon < slash &&
                      (point == std::string_view::npos || slash < point);
  if (shaped) {
    const std::string_view pieces[4] = {
        text.substr(0, colon), text.substr(colon + 1, slash - colon - 1),
        text.substr(slash + 1, point == std::string_view::npos ? std::string_view::npos : point - slash - 1),
        point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1)};
    bool valid = true;
    for (int i = 0; i < 4 && valid; ++i) {
      const std::optional<std::string> number = addressNumber(pieces[i], why);
      valid = number.has_value();
      if (valid) numbers[i] = *number;
    }
    if (valid) {
      return numbers[0] + ":" + numbers[1] + "/" + numbers[2] + (numbers[3] == "0" ? "" : "." + numbers[3]);
    }
  }
  fault(quoted(text) + " is no address (zone:net/node or zone:net/node.point" +
        (why.empty() ? ")" : "; " + why + ")"));
}

// "C:\A\B" from the drive and the components below its root, "." and ".."
// taken away; "C:" for the root itself.
std::string joinedDosPath(char drive, const std::vector<std::string>& components) {
  std::string path{drive, ':'};
  for (const std::string& component : appendComponents({}, components)) path += "\\" + component;
  return path;
}

// A POSIX path in its DOS form, or a DOS path with its drive and root; either
// on a drive of the map. Without a trailing backslash.
std::string dosPathOfValue(std::string_view value, FileSystem& files) {
  const std::string text(value);
  const std::string offDrives = quoted(text) + " lies on no drive of KORVANE_DRIVES";
  std::string path;
  if (text.front() == '/') {
    try {
      path = files.dosPathOf(text);
    } catch (const RunError&) {
      fault(offDrives);
    }
  } else {
    const DosPath parsed = parseDosPath(text);
    if (parsed.drive == 0 || !parsed.rooted) {
      fault(quoted(text) + " is neither a POSIX path (/...) nor a DOS path with its drive (C:\\...)");
    }
    try {
      files.fileExists(text);  // asks for the drive: unknown, it is error 68
    } catch (const RunError& error) {
      if (error.number == kDeviceUnavailable) fault(offDrives);
    }
    path = joinedDosPath(parsed.drive, parsed.components);
  }
  stripTrailingBackslash(path);
  return path;
}

// A directory the run uses: it must be there before the run touches
// anything, not found missing weeks later when a report is due.
std::string directoryOfValue(std::string_view value, FileSystem& files) {
  const std::string path = dosPathOfValue(value, files);
  if (!files.directoryExists(path)) fault(quoted(value) + " is no directory (" + path + ")");
  return path;
}

// A file to create: a path that ends in a name, in a directory that is there,
// and not a directory itself (it could never be created when a report is due).
std::string fileOfValue(std::string_view value, FileSystem& files) {
  const char last = value.back();
  const std::string path = dosPathOfValue(value, files);
  if (last == '/' || last == '\\' || parseDosPath(path).components.empty() || files.directoryExists(path)) {
    fault(quoted(value) + " names a directory, not a file");
  }
  std::string directory(directoryPart(path));
  stripTrailingBackslash(directory);
  if (!files.directoryExists(directory)) fault("the directory of " + quoted(value) + " is no directory (" + directory + ")");
  return path;
}

std::string sysopOf(std::string_view value) {
  const std::optional<std::string> name = utf8ToCp437(value);
  if (!name) fault(quoted(value) + " is not UTF-8 text that code page 437 can hold");
  if (name->size() > kLongestSysopName) fault("the sysop name is longer than 30 characters");
  return *name;
}

// What a line of the file sets, remembered with the line that set it.
class Reader {
 public:
  explicit Reader(FileSystem& files) : files_(files) {}

  void take(Keyword keyword, std::string_view value) {
    switch (keyword) {
      case Keyword::Netmail:
        once(netmailLine_, "Netmail");
        file_.netmailPath = directoryOfValue(value, files_);
        break;
      case Keyword::Nodelist:
        once(nodelistLine_, "Nodelist");
        file_.nodelistPath = directoryOfValue(value, files_);
        break;
      case Keyword::Semaphore:
        once(semaphoreLine_, "Semaphore");
        file_.semaphorePath = directoryOfValue(value, files_);
        break;
      case Keyword::Sysop:
        once(sysopLine_, "Sysop");
        file_.sysopName = sysopOf(value);
        break;
      case Keyword::Rescan:
        file_.rescanFiles.push_back(fileOfValue(value, files_));
        break;
      case Keyword::Address:
        if (file_.addresses.size() == kMostAddresses) fault("more than ten addresses");
        file_.addresses.push_back(addressOf(value));
        break;
    }
  }

  void startLine(int line) { line_ = line; }

  MailerFile finish() {
    if (netmailLine_ == 0) fault("no Netmail line: the netmail directory is required");
    if (nodelistLine_ == 0) fault("no Nodelist line: the nodelist directory is required");
    if (file_.addresses.empty()) fault("no Address line: at least one address is required");
    if (semaphoreLine_ == 0) file_.semaphorePath = file_.nodelistPath;
    return file_;
  }

 private:
  void once(int& seenOn, const char* keyword) {
    if (seenOn != 0) {
      fault(std::string(keyword) + " is given twice (first on line " + std::to_string(seenOn) + ")");
    }
    seenOn = line_;
  }

  FileSystem& files_;
  MailerFile file_;
  int line_ = 0;
  int netmailLine_ = 0, nodelistLine_ = 0, semaphoreLine_ = 0, sysopLine_ = 0;
};

[[noreturn]] void refuse(Program& p, const std::string& message) {
  tellEndReason(p, message);
  stopRun(p, {.exitCode = kExitCouldNotStart, .closingLine = false});
}

// The file's DOS name: a POSIX path, relative to the start directory unless
// absolute; nullopt when no drive holds it.
std::optional<std::string> dosNameOf(FileSystem& files, const std::string& value) {
  if (value.front() == '/') {
    try {
      return files.dosPathOf(value);
    } catch (const RunError&) {
      return std::nullopt;
    }
  }
  const DosPath start = parseDosPath(files.currentDirectory());
  return joinedDosPath(start.drive, appendComponents(start.components, parseDosPath(value).components));
}

std::string readWhole(Program& p, const std::string& dosName) {
  std::unique_ptr<File> file = openTrustedConfigFile(p, dosName);
  const std::string text = file->readAt(0, static_cast<std::size_t>(file->size()));
  file->close();
  return text;
}

}  // namespace

MailerFile parseMailerFile(std::string_view text, FileSystem& files) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(3);
  Reader reader(files);
  int line = 0;
  try {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view content = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (content.ends_with('\r')) content.remove_suffix(1);
      reader.startLine(++line);
      const std::size_t start = content.find_first_not_of(kBlanks);
      if (start == std::string_view::npos || content[start] == '#' || content[start] == ';') continue;
      content.remove_prefix(start);
      const std::size_t wordEnd = std::min(content.find_first_of(kBlanks), content.size());
      const std::string_view word = content.substr(0, wordEnd);
      const std::optional<Keyword> keyword = keywordOf(word);
      if (!keyword) {
        fault("unknown keyword " + quoted(word) + " (Netmail, Nodelist, Address, Sysop, Semaphore or Rescan)");
      }
      const std::string_view value = valueOf(content.substr(wordEnd));
      if (value.empty()) fault(std::string(word) + " needs a value");
      reader.take(*keyword, value);
    }
    return reader.finish();
  } catch (MailerFileFault& faulty) {
    // A required line found missing at the end is reported at the last line.
    faulty.line = std::max(line, 1);
    throw;
  }
}

bool mailerFileSelected(Environment& environment) {
  return environment.get("FD").value_or("").empty() && environment.get("IM").value_or("").empty() &&
         !environment.get(kVariable).value_or("").empty();
}

void takeMailerFile(Program& p) {
  Environment& environment = p.platform.environment;
  if (!mailerFileSelected(environment)) return;
  const std::string value = environment.get(kVariable).value_or("");

  FileSystem& files = p.platform.files;
  const std::optional<std::string> dosName = dosNameOf(files, value);
  const std::string cannotRead = value + ": cannot be read: ";
  if (!dosName) refuse(p, cannotRead + "it lies on no drive of KORVANE_DRIVES (" + kVariable + ")");
  std::string text;
  try {
    text = readWhole(p, *dosName);
  } catch (const RunError& error) {
    refuse(p, cannotRead + errorReason(error.number) + " (" + kVariable + ")");
  }
  MailerFile file;
  try {
    file = parseMailerFile(text, files);
  } catch (const MailerFileFault& fault) {
    refuse(p, value + ":" + std::to_string(fault.line) + ": " + fault.what);
  }

  p.run.mailer = MailerKind::TextFile;
  p.run.mailerConfigFile = *dosName;
  p.mailer.netmailPath = file.netmailPath;
  p.settings.nodelistPath = file.nodelistPath;
  p.settings.sysopName = file.sysopName;
  p.mailer.sysopNamed = !file.sysopName.empty();
  p.mailer.semaphorePath = file.semaphorePath;
  p.mailer.systemAddresses = {};
  std::copy(file.addresses.begin(), file.addresses.end(), p.mailer.systemAddresses.begin());
  p.mailer.mainAddress = file.addresses.front();
  p.mailer.rescanFiles = file.rescanFiles;
}

}  // namespace korvane
