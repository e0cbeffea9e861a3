#include "conversion/nodelist_lookup.h"

#include "conversion/current_row.h"
#include "conversion/line_fields.h"
#include "conversion/list_line_reader.h"
#include "conversion/newest_dated_file.h"
#include "conversion/nodelist_index.h"
#include "conversion/nodelist_line.h"
#include "conversion/nodelist_writer.h"
#include "screen/status_line.h"
#include "core/log_file.h"
#include "core/run_end.h"
#include "netmail/netmail_report.h"
#include "screen/primitives.h"
#include "util/text.h"
#include "util/path_helpers.h"

namespace korvane {

namespace {

// Reads the reference nodelist once for the row into the index every lookup
// of the row searches. The mailer waits while it is read: a stop is heard at
// every line.
const NodelistIndex& readReferenceNodelist(Program& p, std::unique_ptr<const NodelistIndex>& held) {
  ConversionState& c = p.conversion;
  if (held) return *held;
  auto file = openList(p.platform.files, c.referenceNodelistName, OpenMode::Input, Share::DenyWrite);
  auto index = std::make_unique<NodelistIndex>(file->size());
  std::string line;
  while (readListLine(p, *file, c.referenceNodelistName, line)) {
    stopIfRequested(p);
    if (!line.empty() && line.front() == ';') continue;
    index->add(line);
  }
  file->close();
  held = std::move(index);
  return *held;
}

void acceptFoundBoss(Program& p, const NodelistAddress& found) {
  takeFoundBoss(p, found);
  const std::string shown = "                 Hit ! Changed to " + p.output.bossLine + std::string(21, ' ');
  showStatus(p.platform.console, fitWidth(shown, kStatusWidth), 6, 13);
  logMark(p, '?',
          "Error at " + p.host.bossAddress + " , compared to actual nodelist" + p.run.lineBreak +
              "            changed to " + p.output.bossLine);
  p.conversion.lookupHit = true;
}

}  // namespace

void takeFoundBoss(Program& p, const NodelistAddress& found) {
  const std::string address = found.net + "/" + found.node;
  p.output.bossLine = "Boss," + currentRow(p).referenceZone + ":" + address;
  p.host.bossAddress = address;
  startSegment(p);
  p.host.skipPoints = false;
}

void checkRejectedHost(Program& p, std::string_view hostLine, std::string_view hostRest, ListReading& reading,
                       std::shared_ptr<NetmailRun>& netmail, std::int64_t lineNumber) {
  std::string message = "Error at " + p.host.bossAddress;
  if (p.settings.nodelistLookup == "N") {
    message += " , canceled !";
    logMark(p, '?', message);
    showCentredStatus(p.platform.console, message, 14);
    return;
  }
  message += ", comparing to actual nodelist, please wait !";
  logMark(p, '?', message);
  showCentredStatus(p.platform.console, message, 14);

  beep(p.platform.console);
  // Finding and reading a large reference nodelist takes a while.
  p.platform.console.present();
  stopIfRequested(p);
  // The nodelist is sought in the nodelist directory, which the conversion
  // entered when it began, once a run, and which it reads every list from;
  // entered again here, each lookup would walk to it from the drive's root.
  if (p.conversion.referenceNodelistName.empty()) {
    p.conversion.referenceNodelistName = findReferenceNodelist(p, currentRow(p).referenceNodelist);
    noteNewerDatedFile(p, currentRow(p).referenceNodelist, p.conversion.referenceNodelistName);
  }
  lookupBoss(p, hostRest, reading);
  if (!p.conversion.lookupHit) return;
  const std::string_view bossLine = p.output.bossLine;
  reportSegmentError(p, netmail, {.hostLine = hostLine,
                         .listFile = p.conversion.listFileName,
                         .line = lineNumber,
                         .list = *p.conversion.list,
                         .foundAddress = bossLine.substr(bossLine.find(',') + 1)});
}

std::string findReferenceNodelist(Program& p, const std::string& referenceNodelist) {
  if (referenceNodelist.find('.') != std::string::npos) return referenceNodelist;
  const std::string found = findNewestDated(p.platform.files, referenceNodelist);
  return found.empty() ? referenceNodelist + ".001" : found;
}

std::string_view rejectedHostPhone(std::string_view hostRest) {
  std::string_view rest = hostRest;
  dropFirstField(dropFirstField(dropFirstField(rest)));
  return takeViewField(rest);
}

std::optional<NodelistAddress> findRejectedHost(Program& p, std::string_view hostRest, ListReading& reading) {
  // The address field holds the boss's system name instead.
  const std::string_view systemName = beforeComma(hostRest);
  const std::string_view phone = rejectedHostPhone(hostRest);
  // A phone many systems share names nobody: not looked up, not even read for.
  if (!lookupablePhone(phone)) return std::nullopt;
  return readReferenceNodelist(p, reading.referenceIndex).find(currentRow(p).referenceZone, phone, systemName);
}

void lookupBoss(Program& p, std::string_view hostRest, ListReading& reading) {
  if (const auto found = findRejectedHost(p, hostRest, reading)) {
    acceptFoundBoss(p, *found);
    return;
  }
  showCentredStatus(p.platform.console, "Not found, canceled !", 13);
  logMark(p, '?', "Error at " + p.host.bossAddress + " , canceled");
}

void forgetReferenceNodelist(Program& p) {
  p.conversion.referenceNodelistName.clear();
}

}  // namespace korvane
