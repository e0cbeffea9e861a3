#include "netmail/netmail_report.h"

#include <memory>
#include <string_view>
#include <vector>

#include "core/log_file.h"
#include "core/run_end.h"
#include "netmail/message_numbers.h"
#include "netmail/netmail_message.h"
#include "mailer/mailer_kind.h"
#include "core/state_file.h"
#include "platform/run_error.h"
#include "screen/status_line.h"
#include "util/date_text.h"
#include "util/text.h"

namespace korvane {

// What the run's reports know: the node's memory of earlier reports, read at
// the first report.
struct NetmailRun {
  NetmailMemory memory;
  // At the first message: the directory's numbers, and the highest serial of
  // this node's reports in it.
  std::optional<MessageNumbers> numbers;
  std::optional<std::uint32_t> highestInDirectory;
  // The content of the list reported on last, read again at its first report
  // only: a list with many wrong Host lines is not read again for each.
  struct ListRead {
    std::string name;
    FileVersion atOpen;
    ListContent content;
  };
  std::optional<ListRead> lastList;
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
// armed handler, so that no numbered file, empty or cut, stays behind; moved
// is then the number it was being given, if any.
bool writeMessageFile(Program& p, MessageNumbers& numbers, std::string_view bytes, std::optional<int>& moved) {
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
      moved = number;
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

// Whether the file of that name holds exactly the bytes: a message whose move
// failed after its rename (the flush of the directory) is in place all the
// same, and a tosser sends it.
bool inPlace(FileSystem& files, const std::string& name, std::string_view bytes) {
  try {
    const auto file = files.open(name, OpenMode::Binary, Share::Unclaimed, Access::Read);
    return file->readAt(0, bytes.size() + 1) == bytes;
  } catch (const RunError&) {
    return false;
  }
}

NetmailRun& netmailRun(Program& p, std::shared_ptr<NetmailRun>& netmail) {
  if (netmail) return *netmail;
  netmail = std::make_shared<NetmailRun>();
  if (const std::optional<std::string> bytes = readStateFile(p, kNetmailMemoryFile)) {
    ReadMemory read = parseNetmailMemory(*bytes);
    netmail->memory = std::move(read.memory);
    if (read.damagedLines > 0) {
      logMarkOrStderr(p, '?', std::string(kNetmailMemoryFile) + " damaged, " + std::to_string(read.damagedLines) +
                                  " line(s) not used");
    }
  }
  return *netmail;
}

// The serials of this node's reports still in the netmail directory (those
// from its program title): a memory that was lost, damaged, could not be
// written or is older than the messages does not bring them back. Read with
// the directory's numbers, once a run, through one walk of the directory; a
// directory of thousands of messages takes a while, so a stop request is
// heard. A message that cannot be read (gone meanwhile, held, not a file) is
// no report of this node's in place.
std::optional<std::uint32_t> highestSerialInDirectory(Program& p, const std::vector<ListedEntry>& entries) {
  std::vector<std::string> messages;
  for (const ListedEntry& entry : entries) {
    if (upperCase(entry.name).ends_with(".MSG")) messages.push_back(entry.name);
  }
  std::optional<std::uint32_t> highest;
  p.platform.files.readHeads(p.mailer.netmailPath, messages, kOwnSerialWithin,
                             [&](const std::string&, std::string_view head) {
                               stopIfRequested(p);
                               if (const auto serial = ownMessageSerial(head, p.run.programTitle)) {
                                 highest = std::max(*serial, highest.value_or(0));
                               }
                             });
  return highest;
}

// The message is in place: its serial and its report are not to be used
// again. Where the memory cannot take them, the sysop is told that the boss
// will get the report again; the run goes on.
void remember(Program& p, NetmailRun& run, std::uint32_t serial, const ReportContent& content,
              const std::string& receiverAddress) {
  NetmailMemory& memory = run.memory;
  memory.lastSerial = serial;
  if (const std::optional<ReportedHostLine>& reported = content.reported) {
    forgetOldReports(memory, reported->toldOn, reported->listFile, reported->version,
                     [&](const std::string& name) { return p.platform.files.fileExists(name); });
    memory.reported.push_back(*reported);
  }
  const std::string on = content.where.empty() ? "" : " on " + content.where;
  replaceStateFile(p, kNetmailMemoryFile, formatNetmailMemory(memory),
                   "the netmail to " + receiverAddress + on + " will be sent again");
}

ListContent listContent(NetmailRun& run, const FoundHostLine& found) {
  const FileVersion atOpen = found.list.versionAtOpen();
  if (!run.lastList || run.lastList->name != found.listFile || !(run.lastList->atOpen == atOpen)) {
    run.lastList = NetmailRun::ListRead{std::string(found.listFile), atOpen, contentOf(found.list)};
  }
  return run.lastList->content;
}

// Where the Host line stands, as editors and compilers name a line:
// "LIST:LINE", the list alone where its line was not counted.
std::string whereFound(const FoundHostLine& found) {
  return std::string(found.listFile) + (found.line > 0 ? ":" + std::to_string(found.line) : "");
}

// What the node remembers of a report once it is written: the Host line of
// this version of its list, on this day; nothing for a list whose name a line
// of the memory cannot hold.
std::optional<ReportedHostLine> reportToRemember(Program& p, const FoundHostLine& found,
                                                 const ListContent& content) {
  if (found.listFile.empty() || found.listFile.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  DateTime today = p.platform.clock.now();
  today.hour = today.minute = today.second = 0;
  return ReportedHostLine{std::string(found.listFile), content, hostLineHash(found.hostLine), today};
}

}  // namespace

void reportSegmentError(Program& p, std::shared_ptr<NetmailRun>& netmail, const FoundHostLine& found) {
  std::string receiverAddress(found.foundAddress);
  chooseSender(p, receiverAddress);
  showCentredStatus(p.platform.console, "Error at " + receiverAddress, 14);
  if (!traitsOf(p.run.mailer).reportsByNetmail || p.settings.netmailOnError != "Y") return;
  NetmailRun& run = netmailRun(p, netmail);
  const ListContent content = listContent(run, found);
  if (const ReportedHostLine* told = findReported(run.memory, found.listFile, content, found.hostLine)) {
    logMark(p, '#', "no netmail to " + receiverAddress + ": told on " + dateText(told->toldOn));
    return;
  }
  const ReportContent report{wrongHostLineText({found.hostLine, found.listFile, receiverAddress}),
                             reportToRemember(p, found, content), whereFound(found)};
  if (!writeNetmailReport(p, netmail, receiverAddress, p.mailer.mainAddress, report)) {
    logMark(p, '?', "no netmail to " + receiverAddress + ": no free message number in " + p.mailer.netmailPath +
                        ", no report written");
    return;
  }
  logMark(p, '#', "writing netmail to " + receiverAddress);
}

bool writeNetmailReport(Program& p, std::shared_ptr<NetmailRun>& netmail, std::string& receiverAddress,
                        std::string& senderAddress, const ReportContent& content) {
  acceptOrReplace(receiverAddress);
  acceptOrReplace(senderAddress);
  NetmailRun& run = netmailRun(p, netmail);
  if (!run.numbers) {
    const std::vector<ListedEntry> entries = p.platform.files.listEntries(p.mailer.netmailPath);
    run.numbers.emplace(entries);
    run.highestInDirectory = highestSerialInDirectory(p, entries);
  }
  const DateTime now = p.platform.clock.now();
  const std::optional<std::uint32_t> used = std::max(run.memory.lastSerial, run.highestInDirectory);
  const std::uint32_t serial = nextSerial(msgidSerial(now), used);
  const std::string message =
      buildNetmailMessage(p.run.programTitle, receiverAddress, senderAddress, now, serial, content.details);
  const std::string bytes = message + "\r\n";
  std::optional<int> moved;
  try {
    if (!writeMessageFile(p, *run.numbers, bytes, moved)) return false;
  } catch (const RunError&) {
    // A report in place is remembered, whatever ends the run after it (no
    // descriptor left for the directory's flush, say).
    if (moved && inPlace(p.platform.files, messageName(p.mailer.netmailPath, *moved), bytes)) {
      remember(p, run, serial, content, receiverAddress);
    }
    throw;
  }
  remember(p, run, serial, content, receiverAddress);
  raiseRescanFlags(p);
  return true;
}

}  // namespace korvane
