#include "errors/netmail_report.h"

#include <vector>

#include "core/log_file.h"
#include "errors/netmail_message.h"
#include "screen/status_line.h"

namespace korvane {

namespace {

constexpr int kHundred = 100;
constexpr int kLastHundred = 10000;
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

// The Rescan files of a mailer file exist only to be seen: one already there
// keeps what it holds.
void createRescanFiles(Program& p) {
  for (const std::string& name : p.mailer.rescanFiles) {
    p.run.currentFileName = name;
    p.platform.files.open(name, OpenMode::Binary, Share::DenyNone, Access::Write)->close();
  }
}

// FrontDoor's and its mail manager's rescan files; an InterMail installation
// (IM set, FD not) looks for its own as well. A mailer file names its own.
void dropRescanSemaphores(Program& p) {
  if (p.run.mailerFileSet) {
    createRescanFiles(p);
    return;
  }
  std::vector<std::string> names = {"FDRESCAN.NOW", "FMRESCAN.NOW"};
  if (p.run.interMailSet && !p.run.frontDoorSet) names.push_back("IMRESCAN.NOW");
  for (const std::string& name : names) {
    p.run.currentFileName = p.mailer.semaphorePath + "\\" + name;
    p.platform.files.open(p.run.currentFileName, OpenMode::Output, Share::DenyNone)->close();
  }
}

}  // namespace

void reportSegmentError(Program& p) {
  if (!p.conversion.lookupHit) return;
  const std::string& bossLine = p.output.bossLine;
  const auto comma = bossLine.find(',');
  std::string receiverAddress = comma == std::string::npos ? bossLine : bossLine.substr(comma + 1);
  chooseSender(p, receiverAddress);
  showCentredStatus(p.platform.console, "Error at " + receiverAddress, 14);
  if (!p.run.mailerPresent || p.settings.netmailOnError != "Y") return;
  writeNetmailReport(p, receiverAddress, p.mailer.mainAddress);
  logMark(p, '#', "writing netmail to " + receiverAddress);
}

void writeNetmailReport(Program& p, std::string& receiverAddress, std::string& senderAddress) {
  acceptOrReplace(receiverAddress);
  acceptOrReplace(senderAddress);
  const std::string message =
      buildNetmailMessage(p.run.programTitle, receiverAddress, senderAddress, p.platform.clock.now());
  const auto number = freeMessageNumber(p.platform.files, p.mailer.netmailPath);
  if (!number) return;
  p.run.currentFileName = messageName(p.mailer.netmailPath, *number);
  auto file = p.platform.files.open(p.run.currentFileName, OpenMode::Output, Share::DenyWrite);
  file->write(message + "\r\n");
  file->close();
  if (p.run.mailerPresent) dropRescanSemaphores(p);
}

std::optional<int> freeMessageNumber(FileSystem& files, const std::string& netmailPath) {
  int hundred = kHundred;
  while (hundred <= kLastHundred && files.fileExists(messageName(netmailPath, hundred))) hundred += kHundred;
  std::optional<int> number;
  for (int candidate = hundred; candidate > hundred - kHundred; --candidate) {
    if (files.fileExists(messageName(netmailPath, candidate))) break;
    number = candidate;
  }
  return number;
}

}  // namespace korvane
