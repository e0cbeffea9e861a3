#include "conversion/nodelist_lookup.h"

#include "conversion/current_row.h"
#include "conversion/line_fields.h"
#include "conversion/nodelist_line.h"
#include "conversion/nodelist_writer.h"
#include "screen/status_line.h"
#include "core/log_file.h"
#include "errors/netmail_report.h"
#include "screen/primitives.h"
#include "util/text.h"
#include "util/path_helpers.h"

namespace korvane {

namespace {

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
    c.referenceLines += lookupFields(line);
    c.referenceLines += '\n';
  }
  file->close();
  c.referenceRead = true;
}

void acceptFoundBoss(Program& p, const NodelistAddress& found) {
  const std::string address = found.net + "/" + found.node;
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
  // Finding and reading a large reference nodelist takes a while.
  p.platform.console.present();
  p.platform.files.changeDrive(p.settings.nodelistPath);
  p.platform.files.changeDirectory(p.settings.nodelistPath);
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
  std::string_view rest = hostRest;
  dropFirstField(dropFirstField(dropFirstField(rest)));
  const std::string_view phone = takeViewField(rest);
  // A phone many systems share names nobody: not looked up, not even read for.
  if (lookupablePhone(phone)) {
    if (!p.conversion.referenceRead) readReferenceNodelist(p);
    if (const auto found = scanForPhone(p.conversion.referenceLines, currentRow(p).referenceZone, phone)) {
      acceptFoundBoss(p, *found);
      return;
    }
  }
  showCentredStatus(p.platform.console, "Not found, canceled !", 13);
  logMark(p, '?', "Error at " + p.host.bossAddress + " , canceled");
}

void forgetReferenceNodelist(Program& p) {
  p.conversion.cachedNodelist.clear();
  p.conversion.referenceRead = false;
  p.conversion.referenceLines.clear();
}

}  // namespace korvane
