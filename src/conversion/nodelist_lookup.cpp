#include "conversion/nodelist_lookup.h"

#include <optional>

#include "conversion/current_row.h"
#include "conversion/line_fields.h"
#include "conversion/nodelist_writer.h"
#include "screen/status_line.h"
#include "core/directories.h"
#include "core/log_file.h"
#include "core/run_stop.h"
#include "errors/netmail_report.h"
#include "screen/primitives.h"
#include "util/text.h"
#include "util/path_helpers.h"

namespace korvane {

namespace {

// A nodelist line up to and including its sixth comma (or its last one).
std::string_view firstSixFields(std::string_view line) {
  std::size_t kept = 0;
  int commas = 0;
  for (std::size_t i = 0; i < line.size() && commas < 6; ++i) {
    if (line[i] == ',') {
      ++commas;
      kept = i + 1;
    }
  }
  return line.substr(0, kept);
}

// Reads the reference nodelist once for the row; every lookup of the row scans
// these lines as it would scan the file from its start.
void readReferenceNodelist(Program& p) {
  ConversionState& c = p.conversion;
  p.run.currentFileName = c.cachedNodelist;
  auto file = p.platform.files.open(c.cachedNodelist, OpenMode::Input, Share::DenyWrite);
  c.referenceLines.clear();
  std::string line;
  while (file->readLine(line)) {
    if (!line.empty() && line.front() == ';') continue;
    c.referenceLines += firstSixFields(line);
    c.referenceLines += '\n';
  }
  file->close();
  c.referenceRead = true;
}

struct NodelistHit {
  std::string_view kept;  // after the keyword of a line that heads a net
  bool netHead;           // a Host, Region or Zone line: node 0 of its net
};

// The length of the keyword of a line that heads the nodes after it, 0 for
// any other line: a Host line heads its net, a Region line the region's
// independent nodes (net = region number), the Zone line the zone's own nodes
// (net = zone number). With Host lines alone, the nodes after a Region line
// would get the net of the Host line before it, and the nodes before the first
// Host line no net at all (Boss,2:/60), boss lines the mailer cannot use.
std::size_t netHeadKeyword(std::string_view kept) {
  for (const std::string_view keyword : {"Host", "Region", "Zone"}) {
    if (kept.starts_with(keyword) && kept.substr(keyword.size()).starts_with(',')) return keyword.size();
  }
  return 0;
}

// The scan stops at a Zone line of another zone; the net of every line that
// heads a net is remembered for the hit.
std::optional<NodelistHit> scanForPhone(Program& p, std::string_view phone) {
  ConversionState& c = p.conversion;
  const std::string ownZone = "Zone," + currentRow(p).referenceZone + ",";
  std::string_view lines = c.referenceLines;
  while (!lines.empty()) {
    const auto end = lines.find('\n');
    std::string_view kept = lines.substr(0, end);
    lines.remove_prefix(end + 1);
    if (kept.starts_with("Zone,") && kept.find(ownZone) == std::string_view::npos) break;
    const std::size_t keyword = netHeadKeyword(kept);
    const bool netHead = keyword > 0;
    if (netHead) {
      kept.remove_prefix(keyword);
      c.lookupNet = beforeComma(kept.substr(1, 5));
    }
    // A line that keeps nothing (no comma) matches no phone, not even an empty one.
    if (!kept.empty() && kept.find(phone) != std::string_view::npos) return NodelistHit{kept, netHead};
  }
  return std::nullopt;
}

// The node of a hit line: from its second character, ten characters with any
// keyword in front of the number removed; 0 on the line that heads the net.
std::string_view nodeOf(const NodelistHit& hit) {
  if (hit.netHead) return "0";
  std::string_view window = hit.kept.substr(1, 10);
  while (!window.empty() && !isDigitOneToNine(window.front())) window.remove_prefix(1);
  return takeViewField(window);
}

void acceptFoundBoss(Program& p, const NodelistHit& hit) {
  const std::string address = upperCase(p.conversion.lookupNet) + "/" + std::string(nodeOf(hit));
  p.output.bossLine = "Boss," + currentRow(p).referenceZone + ":" + address;
  p.host.bossAddress = address;
  const std::string shown = "                 Hit ! Changed to " + p.output.bossLine + std::string(21, ' ');
  showStatus(p.platform.console, fitWidth(shown, kStatusWidth), 6, 13);
  startSegment(p);
  logMark(p, '?',
          "Error at " + address + " , compared to actual nodelist" + p.run.lineBreak +
              "            changed to " + p.output.bossLine);
  p.host.skipPoints = false;
  p.conversion.lookupHit = true;
}

}  // namespace

void checkRejectedHost(Program& p, std::string_view hostRest) {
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
  stopIfRequested(p);
  enterDirectory(p, p.settings.nodelistPath);
  if (p.conversion.cachedNodelist.empty()) {
    p.conversion.cachedNodelist = findReferenceNodelist(p, currentRow(p).referenceNodelist);
  }
  lookupBoss(p, hostRest);
  reportSegmentError(p);
}

std::string findReferenceNodelist(Program& p, const std::string& referenceNodelist) {
  if (referenceNodelist.find('.') != std::string::npos) return referenceNodelist;
  const std::string found = p.platform.files.findNewestDated(referenceNodelist);
  return found.empty() ? referenceNodelist + ".001" : found;
}

void lookupBoss(Program& p, std::string_view hostRest) {
  std::string_view phoneField = hostRest;
  dropFirstField(dropFirstField(dropFirstField(phoneField)));
  const std::string_view phone = takeViewField(phoneField);
  if (!p.conversion.referenceRead) readReferenceNodelist(p);

  if (const auto hit = scanForPhone(p, phone)) {
    acceptFoundBoss(p, *hit);
    return;
  }
  showCentredStatus(p.platform.console, "Not found, canceled !", 13);
  logMark(p, '?', "Error at " + p.host.bossAddress + " , canceled");
}

void forgetReferenceNodelist(Program& p) {
  p.conversion.cachedNodelist.clear();
  p.conversion.referenceRead = false;
  p.conversion.referenceLines.clear();
  p.conversion.lookupNet.clear();
}

}  // namespace korvane
