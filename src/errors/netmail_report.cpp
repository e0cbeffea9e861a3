#include "errors/netmail_report.h"

#include <memory>
#include <string_view>
#include <vector>

#include "core/log_file.h"
#include "errors/message_numbers.h"
#include "errors/netmail_message.h"
#include "mailer/mailer_kind.h"
#include "errors/state_file.h"
#include "platform/run_error.h"
#include "screen/status_line.h"
#include "util/date_text.h"

namespace korvane {

// What the run's reports know: the node's memory of earlier reports, read at
// the first report.
struct NetmailRun {
  NetmailMemory memory;
  std::optional<MessageNumbers> numbers;  // at the first message
};

namespace {

const std::string kNoAddress = "0:0/0";

// The text up to and including the first ":"; empty when there is none.
std::string_view zonePart(std::string_view address) {
  const auto colon = address.find(':');
  return colon == std::string_view::npos ? std::string_view() : address.substr(0, colon + 1);
}

// The sender is the first own address in the receiver's zone; without one the
// sender chosen before stays.
void chooseSender(Program& p, std::string_view receiverAddress) {
  const std::string_view zone = zonePart(receiverAddress);
  if (zone.empty()) return;
  for (const std::string& own : p.mailer.systemAddresses) {
    if (zonePart(own) == zone) {
      p.mailer.mainAddress = own;
      return;
    }
  }
}

void acceptOrReplace(std::string& address) {
  if (!splitNetmailAddress(address)) address = kNoAddress;
}

std::string messageName(const std::string& netmailPath, int number) {
  return netmailPath + "\\" + std::to_string(number) + ".msg";
}

// The name a report is written under before it gets its number's name, so
// that a tosser scanning the directory meanwhile never reads half a message.
std::string temporaryMessageName(const std::string& netmailPath, int number) {
  return netmailPath + "\\" + std::to_string(number) + ".$$$";
}

// A report left by a killed run goes before its number is used; one that
// cannot be removed keeps its number.
bool removeLeftOver(FileSystem& files, const std::string& temporary) {
  try {
    if (files.entryExists(temporary)) files.removeFile(temporary);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

// Writes the message under a free number's temporary name and gives it that
// number's name when whole; when another program took that name meanwhile,
// the next free number's. Nothing is written without a free number (false).
// A failure takes the temporary file away again before it goes on to the
// armed handler, so that no numbered file, empty or cut, stays behind.
bool writeMessageFile(Program& p, MessageNumbers& numbers, std::string_view bytes) {
  FileSystem& files = p.platform.files;
  const std::string& directory = p.mailer.netmailPath;
  std::optional<int> number;
  while ((number = numbers.freeNumber())) {
    numbers.take(*number);
    if (!numbers.leftOver(*number) || removeLeftOver(files, temporaryMessageName(directory, *number))) break;
  }
  if (!number) return false;
  const std::unique_ptr<NewFile> created = files.createFile(temporaryMessageName(directory, *number));
  try {
    std::unique_ptr<File> file = created->open(OpenMode::Output, Share::DenyWrite);
    file->write(bytes);
    file->close();
    for (;;) {
      if (created->moveToNewName(messageName(directory, *number))) return true;
      number = numbers.freeNumber();
      if (!number) break;
      numbers.take(*number);
    }
  } catch (const RunError&) {
    created->remove();
    throw;
  }
  created->remove();
  return false;
}

NetmailRun& netmailRun(Program& p) {
  if (p.netmail) return *p.netmail;
  p.netmail = std::make_shared<NetmailRun>();
  if (const std::optional<std::string> bytes = readStateFile(p, kNetmailMemoryFile)) {
    if (auto memory = parseNetmailMemory(*bytes)) {
      p.netmail->memory = std::move(*memory);
    } else {
      logMarkOrStderr(p, '?', std::string(kNetmailMemoryFile) + " damaged, not used");
    }
  }
  return *p.netmail;
}

// The message is in place: its serial and its report are not to be used
// again.
void remember(Program& p, std::uint32_t serial, const std::optional<ReportedHostLine>& reported) {
  NetmailMemory& memory = netmailRun(p).memory;
  memory.lastSerial = serial;
  if (reported) {
    forgetOldReports(memory, reported->toldOn, reported->listFile, reported->version,
                     [&](const std::string& name) { return p.platform.files.fileExists(name); });
    memory.reported.push_back(*reported);
  }
  writeStateFile(p, kNetmailMemoryFile, formatNetmailMemory(memory));
}

// A Host line of a list the memory can name (one read from a file whose name
// fits a line of the memory) is remembered once reported.
std::optional<ReportedHostLine> reportToRemember(Program& p) {
  const std::string& listFile = p.conversion.listFileName;
  if (!p.conversion.list || listFile.empty() || listFile.find_first_of("\r\n") != std::string::npos) {
    return std::nullopt;
  }
  DateTime today = p.platform.clock.now();
  today.hour = today.minute = today.second = 0;
  return ReportedHostLine{listFile, p.conversion.list->versionAtOpen(), hostLineHash(p.conversion.hostLine), today};
}

}  // namespace

void reportSegmentError(Program& p) {
  if (!p.conversion.lookupHit) return;
  const std::string& bossLine = p.output.bossLine;
  const auto comma = bossLine.find(',');
  std::string receiverAddress = comma == std::string::npos ? bossLine : bossLine.substr(comma + 1);
  chooseSender(p, receiverAddress);
  showCentredStatus(p.platform.console, "Error at " + receiverAddress, 14);
  if (!traitsOf(p.run.mailer).reportsByNetmail || p.settings.netmailOnError != "Y") return;
  ReportContent content;
  if (!p.conversion.hostLine.empty()) {
    content = {wrongHostLineText({p.conversion.hostLine, p.conversion.listFileName, receiverAddress}),
               reportToRemember(p)};
  }
  if (content.reported) {
    const NetmailMemory& memory = netmailRun(p).memory;
    if (const ReportedHostLine* told = findReported(memory, content.reported->listFile, content.reported->version,
                                                    p.conversion.hostLine)) {
      logMark(p, '#', "no netmail to " + receiverAddress + ": told on " + dateText(told->toldOn));
      return;
    }
  }
  if (!writeNetmailReport(p, receiverAddress, p.mailer.mainAddress, content)) {
    logMark(p, '?', "no netmail to " + receiverAddress + ": no free message number in " + p.mailer.netmailPath +
                        ", no report written");
    return;
  }
  logMark(p, '#', "writing netmail to " + receiverAddress);
}

bool writeNetmailReport(Program& p, std::string& receiverAddress, std::string& senderAddress,
                        const ReportContent& content) {
  acceptOrReplace(receiverAddress);
  acceptOrReplace(senderAddress);
  const DateTime now = p.platform.clock.now();
  const std::uint32_t serial = nextSerial(msgidSerial(now), netmailRun(p).memory.lastSerial);
  const std::string message =
      buildNetmailMessage(p.run.programTitle, receiverAddress, senderAddress, now, serial, content.details);
  NetmailRun& run = netmailRun(p);
  if (!run.numbers) run.numbers.emplace(p.platform.files.listEntries(p.mailer.netmailPath));
  if (!writeMessageFile(p, *run.numbers, message + "\r\n")) return false;
  remember(p, serial, content.reported);
  raiseRescanFlags(p);
  return true;
}

}  // namespace korvane
