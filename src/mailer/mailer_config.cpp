#include "mailer/mailer_config.h"

#include <cstdint>
#include <string>

#include "core/trusted_config.h"
#include "platform/files/file_system.h"
#include "platform/run_error.h"
#include "util/path_helpers.h"
#include "util/text.h"

namespace korvane {

namespace {

// Byte offsets of the fields in the mailer's configuration file.
constexpr std::size_t kHomeOffset = 9406;
constexpr std::size_t kNetmailOffset = 9477;
constexpr std::size_t kSemaphoreOffset = 9619;
constexpr std::size_t kNodelistOffset = 9903;
constexpr std::size_t kAddressOffset = 9976;
constexpr std::size_t kAddressSize = 8;
constexpr std::size_t kSysopOffset = 10069;
// The longest text field taken: the fields are DOS paths and a name, far
// shorter; a field without its NUL would otherwise run to the end of the file.
constexpr std::size_t kLongestText = 255;
// Only the bytes from the first field to the longest text at the last one are
// read: the file may be large, and the rest of it is the mailer's.
constexpr std::size_t kFirstField = kHomeOffset;
constexpr std::size_t kFieldBytes = kSysopOffset + kLongestText - kFirstField;

// The bytes read from the file, kFirstField on; the functions below take
// offsets in the file.
struct FieldBytes {
  std::string bytes;
  std::string file;  // the name it was read from
  // A field that starts at or runs past the end of the file ends the run as
  // reading past the end of a file does.
  void require(std::size_t offset, std::size_t count) const {
    if (offset - kFirstField + count > bytes.size()) throw RunError{kInputPastEnd, file};
  }
  char at(std::size_t offset) const { return bytes[offset - kFirstField]; }
};

std::string textField(const FieldBytes& data, std::size_t offset) {
  data.require(offset, 1);
  return readMailerString(data.bytes, offset - kFirstField).substr(0, kLongestText);
}

// The 16-bit number at offset, low byte first; a high byte of 128 or more
// does not fit the signed integer the address is built from.
int readNumber(const FieldBytes& data, std::size_t offset) {
  const auto low = static_cast<std::uint8_t>(data.at(offset));
  const auto high = static_cast<std::uint8_t>(data.at(offset + 1));
  if (high >= 128) throw RunError{kOverflow};
  return low + 256 * high;
}

std::string readAddress(const FieldBytes& data, std::size_t offset) {
  data.require(offset, kAddressSize);
  const int zone = readNumber(data, offset);
  const int net = readNumber(data, offset + 2);
  const int node = readNumber(data, offset + 4);
  const int point = readNumber(data, offset + 6);
  std::string address = std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
  if (point > 0) address += "." + std::to_string(point);
  return address;
}

// The field's text with one trailing backslash removed, resolved, and one
// trailing backslash removed again.
std::string directoryField(const Program& p, const FieldBytes& data, std::size_t offset) {
  std::string field = textField(data, offset);
  stripTrailingBackslash(field);
  std::string path = resolveMailerPath(p, field);
  stripTrailingBackslash(path);
  return path;
}

}  // namespace

std::string readMailerString(const std::string& data, std::size_t offset) {
  if (offset >= data.size()) return {};
  const std::size_t end = data.find('\0', offset);
  return data.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

std::string resolveMailerPath(const Program& p, std::string t) {
  if (t.empty()) t = p.mailer.mailerHomePath + "\\";
  if (t.size() >= 2 && t[1] == ':') return t;
  if (t[0] != '\\') return upperCase(p.mailer.mailerHomePath + "\\" + t);
  return upperCase(p.run.mailerDrive + t);
}

void readMailerConfig(Program& p) {
  FileSystem& files = p.platform.files;
  requireTrustedConfigFile(p, p.run.mailerConfigFile);
  // Opened for reading only, so a missing file is reported and never created.
  std::unique_ptr<File> file =
      files.open(p.run.mailerConfigFile, OpenMode::Binary, Share::DenyWrite, Access::Read);
  const FieldBytes data{file->readAt(kFirstField, kFieldBytes), p.run.mailerConfigFile};

  p.mailer.mailerHomePath = textField(data, kHomeOffset);
  stripTrailingBackslash(p.mailer.mailerHomePath);
  p.mailer.netmailPath = directoryField(p, data, kNetmailOffset);
  p.settings.nodelistPath = directoryField(p, data, kNodelistOffset);
  p.settings.sysopName = textField(data, kSysopOffset);

  p.mailer.systemAddresses = {};
  for (std::size_t n = 0; n < p.mailer.systemAddresses.size(); ++n) {
    std::string& entry = p.mailer.systemAddresses[n];
    entry = readAddress(data, kAddressOffset + kAddressSize * n);
    if (entry.starts_with("0:")) break;
  }
  p.mailer.mainAddress = p.mailer.systemAddresses[0];

  std::string semaphore = textField(data, kSemaphoreOffset);
  stripTrailingBackslash(semaphore);
  p.mailer.semaphorePath = resolveMailerPath(p, semaphore);
  makeDirectory(files, p.mailer.semaphorePath);
  stripTrailingBackslash(p.mailer.semaphorePath);

  file->close();
}

}  // namespace korvane
