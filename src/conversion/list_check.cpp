#include "conversion/list_check.h"

#include <memory>

#include "conversion/current_row.h"
#include "conversion/guarded_open.h"
#include "conversion/include_verbatim.h"
#include "conversion/list_line_reader.h"
#include "conversion/nodelist_lookup.h"
#include "conversion/nodelist_writer.h"
#include "core/error_echo.h"
#include "errors/fehler.h"
#include "platform/terminal/locale_text.h"
#include "util/text.h"
#include "conversion/line_fields.h"

namespace korvane {

namespace {

// A line the reader hands to the point parser: none of the keywords, no
// comment, not empty.
bool isPointLine(std::string_view line) {
  for (const std::string_view keyword : {"Zone", "Region", "Boss", "Host"}) {
    if (line.starts_with(keyword)) return false;
  }
  return !line.empty() && line.front() != ';';
}

// Where the private nodelist of a check goes: nowhere. Its boss and point
// lines are counted; what is written to it is whole CR LF lines (the buffers
// hold nothing else), and the segment's opening ";" line is no entry.
class CountedOutput final : public File {
 public:
  explicit CountedOutput(ListSummary& counts) : counts_(counts) {}
  std::int64_t size() override { return size_; }
  std::string readAt(std::int64_t, std::size_t) override { return {}; }
  LineRead readLine(std::string&) override { return LineRead::End; }
  void write(std::string_view bytes) override {
    size_ += static_cast<std::int64_t>(bytes.size());
    for (std::size_t start = 0; start < bytes.size();) {
      const std::string_view line = bytes.substr(start);
      if (line.starts_with("Boss,")) {
        ++counts_.bosses;
      } else if (!line.starts_with(";")) {
        ++counts_.points;
      }
      const std::size_t end = bytes.find('\n', start);
      start = end == std::string_view::npos ? bytes.size() : end + 1;
    }
  }
  void writeAt(std::int64_t, std::string_view) override {}
  // Only a list that turns out to be 4D drops what was written ahead; the
  // check starts its counts anew then.
  void truncate(std::int64_t size) override { size_ = size; }
  bool changedSinceOpen() override { return false; }
  FileVersion versionAtOpen() override { return {}; }
  void close() override {}

 private:
  ListSummary& counts_;
  std::int64_t size_ = 0;
};

}  // namespace

ListSummary ListCheck::check(Program& p, const std::string& configuredName, bool rowSaysThreeD) {
  // The check writes nothing and sends nothing, whatever the record says:
  // the lines the run would log come to it (logLine) and none is written,
  // its private nodelist is counted, and a host
  // named instead of addressed is looked up without a report (namedHost).
  p.log.sink = this;
  p.output.privateNodelist = std::make_unique<CountedOutput>(summary_);
  resetSegment(p);
  const std::string& listName = p.conversion.listFileName;
  listName_ = listName;
  try {
    if (currentRow(p).dimension == "4") {
      checkFourD(p);
    } else {
      p.conversion.list = openList(p.platform.files, listName, OpenMode::Binary, Share::DenyNone);
      if (readList(p, reading_)) {
        endOfList(p, true);
      } else {
        closeFile(p.conversion.list);
        dropBuffered(p);
        if (rowSaysThreeD) fault(reallyFourDNotice(configuredName));
        checkFourD(p);
      }
    }
  } catch (const RunError&) {
    tellFault();  // what was found before the list could not be read further
    throw;
  }
  tellFault();
  return summary_;
}

Dispatch ListCheck::nextLine(Program& p, LineCutter& cutter, const PublicationPolicy& policy, ListReading& reading) {
  std::string_view line;
  try {
    line = cutter.cut();
  } catch (const RunError& error) {
    // No line end where the run looks for one (a line too long for its
    // block): the run would end here. The rest of the line is passed over,
    // however many blocks it spans.
    if (!passOver_) {
      ++line_;
      faultOf(p, error);
    }
    cutter.discardPending();
    passOver_ = true;
    return Dispatch::Next;
  }
  if (passOver_) {
    passOver_ = false;
    return Dispatch::Next;
  }
  ++line_;
  if (line.starts_with("Host")) hostSeen_ = true;
  if (!hostSeen_ && isPointLine(line)) {
    // The run adds it to the last boss before this list: to another list's
    // boss, or to none. It is read on as the run reads it.
    fault("point line before the first Host line of the list");
  }
  try {
    return dispatchLine(p, line, policy, reading);
  } catch (const RunError& error) {
    faultOf(p, error);
    // The points of a Host line the run could not take apart belong to no
    // boss: not to the one before it.
    if (line.starts_with("Host")) p.host.skipPoints = true;
    p.conversion.lookupHit = false;
    return Dispatch::Next;
  }
}

void ListCheck::namedHost(Program& p, std::string_view, std::string_view hostRest, ListReading& reading) {
  const std::string named = "Host line names a system (" + std::string(beforeComma(hostRest)) + ")";
  if (shownNodelist_.empty()) return fault(named + "; no reference nodelist to look it up in: the host would be cancelled");
  if (p.settings.nodelistLookup == "N") return fault(named + "; the lookup is off: the host would be cancelled");
  const std::string phone(rejectedHostPhone(hostRest));
  const auto found = findRejectedHost(p, hostRest, reading);
  if (!found) return fault(named + "; phone " + phone + " not found: the host would be cancelled");
  takeFoundBoss(p, *found);
  fault(named + "; phone " + phone + " found as " + currentRow(p).referenceZone + ":" + p.host.bossAddress + " in " +
        shownNodelist_);
}

void ListCheck::logLine(Program&, const std::string& logLine, const StderrNote&) {
  if (!logLine.starts_with("?")) return;
  if (skipsAreLines_) ++line_;
  // The list as the sysop named it, not as the file layer reached it.
  std::string text = errorLineText(logLine);
  if (const auto at = text.find(listName_); !listName_.empty() && at != std::string::npos) {
    text.replace(at, listName_.size(), shownName_);
  }
  fault(text);
}

// A line with several faults (a zone prefix and a name, say) is one faulty
// line: its texts are told together, each once.
void ListCheck::fault(std::string_view text) {
  if (!faultText_.empty() && faultLine_ == line_) {
    if (faultText_ == text || faultText_.ends_with("; " + std::string(text))) return;  // said once
    faultText_ += "; ";
  } else {
    tellFault();
    faultLine_ = line_;
  }
  faultText_ += text;
}

void ListCheck::tellFault() {
  if (faultText_.empty()) return;
  ++summary_.faults;
  out_ << shownName_ << ':' << faultLine_ << ": " << cp437ToLocale(faultText_) << '\n';
  faultText_.clear();
}

void ListCheck::faultOf(Program&, const RunError& error) {
  fault(trimBlanks(FEHLER(error.number, error.file, error.detail)));
}

// A 4D list is taken over as it stands: its lines are counted as the include
// copies them, and only a line too long to be read is a fault.
void ListCheck::checkFourD(Program& p) {
  const std::int64_t faults = summary_.faults;
  summary_ = ListSummary{true, 0, 0, faults};
  const std::string& listName = p.conversion.listFileName;
  p.conversion.list = openList(p.platform.files, listName, OpenMode::Input, Share::DenyNone);
  line_ = 0;
  skipsAreLines_ = true;
  std::string line;
  while (readListLine(p, *p.conversion.list, listName, line)) {
    ++line_;
    if (!includedLine(line)) continue;
    ++(line.starts_with("Boss") ? summary_.bosses : summary_.points);
  }
  skipsAreLines_ = false;
  requireUnchanged(*p.conversion.list, listName);
  closeFile(p.conversion.list);
}

}  // namespace korvane
