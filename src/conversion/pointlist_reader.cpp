#include "conversion/pointlist_reader.h"

#include "conversion/current_row.h"
#include "conversion/guarded_open.h"
#include "conversion/include_verbatim.h"
#include "conversion/line_cutter.h"
#include "conversion/line_parser.h"
#include "conversion/list_check.h"
#include "conversion/list_line_reader.h"
#include "conversion/missing_list.h"
#include "conversion/newest_dated_file.h"
#include "conversion/nodelist_lookup.h"
#include "conversion/nodelist_writer.h"
#include "conversion/policies.h"
#include "conversion/private_nodelist.h"
#include "screen/status_line.h"
#include "core/list_faults.h"
#include "core/log_file.h"
#include "errors/list_fault_memory.h"
#include "core/run_end.h"
#include "screen/primitives.h"
#include "util/text.h"

namespace korvane {

namespace {

// The list is read in blocks of this size: what may be cut, and when the run
// looks for a stop request and draws its progress, go by them.
constexpr std::int64_t kBlockSize = 8192;
// Underneath, the file is read this much at a time (a whole number of blocks).
constexpr std::size_t kReadPiece = 16 * kBlockSize;
// Lines are cut while more than this is buffered, so a line of up to 200
// characters is always whole when it is cut.
constexpr std::size_t kLineLimit = 200;
// At the end of a list a rest of this many characters or fewer is dropped,
// every line end counted as CR LF: no list line is that short.
constexpr std::size_t kDroppedRest = 5;

}  // namespace

Dispatch dispatchLine(Program& p, std::string_view line, const PublicationPolicy& policy, ListReading& reading) {
  return dispatchLine(p, line, policy, commasOf(line), reading, 0);
}

Dispatch dispatchLine(Program& p, std::string_view line, const PublicationPolicy& policy, const LineCommas& commas,
                      ListReading& reading, std::int64_t lineNumber) {
  if (line.empty()) return Dispatch::Next;
  p.conversion.bytesDone += static_cast<std::int64_t>(line.size()) + 2;
  if (line.front() == ';') return Dispatch::Next;
  if (line.starts_with("Zone")) {
    handleZoneLine(p, line);
  } else if (line.starts_with("Region")) {
    // nothing to convert
  } else if (line.starts_with("Boss")) {
    return Dispatch::BossLine;
  } else if (line.starts_with("Host")) {
    handleHostLine(p, line, commas, reading, lineNumber);
    p.conversion.lookupHit = false;
  } else if (!p.host.skipPoints) {
    convertPointLine(p, policy, line, commas);
    boundSegment(p);
  }
  return Dispatch::Next;
}

namespace {

// The lines of a list as they are cut and dispatched, counted, so that a line
// the conversion cannot take apart (error 5) is named by its number and text.
class CountedLines {
 public:
  CountedLines(Program& p, LineCutter& cutter, ListReading& reading) : p_(p), cutter_(cutter), reading_(reading) {}
  Dispatch dispatchNext(const PublicationPolicy& policy) {
    // A check takes each line itself, and counts it.
    if (reading_.check) return reading_.check->next(p_, cutter_, policy);
    ++number_;
    if (ListFaults* faults = p_.errorEcho.listFaults) faults->atLine(number_);
    try {
      line_ = cutter_.cut();
    } catch (const RunError&) {
      line_ = cutter_.uncut();  // a line that could not be cut: what is left
      throw;
    }
    return dispatchLine(p_, line_, policy, cutter_.commas(), reading_, number_);
  }
  // Called with a failure on its way out: error 5 carries its line.
  void noteFailure(RunError& failure) const {
    if (failure.number != kIllegalFunctionCall || number_ == 0) return;
    failure.line = number_;
    failure.lineText = line_.substr(0, kShownLineText);
  }
  // stderr shows this much of the line.
  static constexpr std::size_t kShownLineText = 60;

 private:
  Program& p_;
  LineCutter& cutter_;
  ListReading& reading_;
  std::int64_t number_ = 0;  // of the line cut last
  std::string_view line_;
};

// The blocks of the open list, cut into lines and dispatched; the list is
// closed at its end.
bool readLines(Program& p, LineCutter& cutter, CountedLines& lines) {
  File& list = *p.conversion.list;
  // As far as the list reached at its open: what was added since is not read.
  const std::int64_t listSize = list.versionAtOpen().size;
  // The list's policy, decoded once at its start.
  const PublicationPolicy policy = publicationPolicy(p.settings);
  // A Ctrl-Z ends the text: the blocks behind it are not read.
  for (std::int64_t position = 0; position < listSize && !cutter.ended(); position += kBlockSize) {
    stopIfRequested(p);
    if (cutter.unreleased() == 0) cutter.loaded(list.readInto(position, cutter.space(kReadPiece)));
    cutter.release(kBlockSize);
    // The last line ends at the end of the file, with its line end or without.
    if (position + kBlockSize >= listSize) cutter.finish();
    while (cutter.pending() > kLineLimit) {
      if (lines.dispatchNext(policy) == Dispatch::BossLine) return false;
    }
    // The screen follows the blocks, not the lines.
    showHostNet(p);
    showConversionProgress(p, p.conversion.bytesDone * 100 / listSize);
  }
  requireUnchanged(list, p.conversion.listFileName);
  // Open until its last line is handled: a report on a Host line there reads
  // the list's content from it.
  while (cutter.restAsCrLf() > kDroppedRest) {
    if (lines.dispatchNext(policy) == Dispatch::BossLine) return false;
  }
  closeFile(p.conversion.list);
  return true;
}

}  // namespace

bool readList(Program& p, ListReading& reading) {
  LineCutter cutter;
  CountedLines lines(p, cutter, reading);
  try {
    return readLines(p, cutter, lines);
  } catch (RunError& failure) {
    lines.noteFailure(failure);
    throw;
  }
}

std::string reallyFourDNotice(const std::string& configuredName) {
  return "including " + configuredName + " configured as 3D, really is 4D";
}

void endOfList(Program& p, bool readAsThreeD) {
  closeFile(p.conversion.list);
  if (readAsThreeD && p.output.buffers.segmentSize() > kSegmentThreshold) moveSegment(p);
  if (p.output.buffers.fileBufferSize() > 0) writeFileBuffer(p);
  closePrivateNodelist(p);
  showHostNet(p);
  showConversionProgress(p, 100);
}

namespace {

// A list configured as 3D that holds "Boss" lines is included whole instead;
// what its 3D reading had buffered is dropped (from the file too, where a
// segment past its bound was written ahead).
void includeInstead(Program& p, const std::string& configuredName) {
  closeFile(p.conversion.list);
  dropBuffered(p);
  const std::string text = reallyFourDNotice(configuredName);
  logMark(p, '?', text);
  showStatus(p.platform.console, text, 6, 14);
  includeVerbatim(p, WalkPhase::Converting);
  showStatus(p.platform.console, "", 6, 14);
  endOfList(p, false);
}

void convertThreeD(Program& p, const std::string& configuredName, WalkPhase& phase, ListReading& reading) {
  const std::string& listName = p.conversion.listFileName;
  const std::string& outputName = p.output.outputFileName;
  p.conversion.bytesDone = 0;
  logMark(p, '+', "converting " + listName);
  showProgressLine(p, ("adding converted " + listName + " to " + outputName).substr(0, 70));
  printAt(p.platform.console, 14, 37, alignRight(currentRow(p).referenceZone, 3), 11);

  openForConversion(p, phase, [&] {
    closeFile(p.conversion.list);
    p.conversion.list = openList(p.platform.files, listName, OpenMode::Binary, Share::DenyWrite);
    openPrivateNodelist(p, Share::DenyWrite);
  });
  // Its faults are told once it is read: once, for a list unchanged since.
  ListFaults faults(p, listName);
  const FileVersion version = p.conversion.list->versionAtOpen();
  bool threeD = false;
  try {
    threeD = readList(p, reading);
  } catch (...) {
    tellListFaultsInFull(p, faults);
    throw;
  }
  tellListFaults(p, faults, version);
  if (threeD) {
    endOfList(p, true);
  } else {
    includeInstead(p, configuredName);
  }
}

}  // namespace

std::string findNewestListFile(FileSystem& files, const std::string& name) {
  // A name with a point names one file; when it is missing the list is
  // reported missing rather than created empty by its open.
  if (name.find('.') != std::string::npos) return files.fileExists(name) ? name : "";
  return findNewestDated(files, name);
}

namespace {

void convertFoundRow(Program& p, const std::string& name, WalkPhase& phase, ListReading& reading) {
  noteNewerDatedFile(p, name, p.conversion.listFileName);
  resetSegment(p);

  if (p.conversion.listFileName.empty()) {
    logMark(p, '?', "Error: " + name + " not available !", {.detail = whereListWasSought(p.platform.files, name)});
    p.conversion.missingMessage = "  " + name + ".??? not available !";
    p.output.listMissing = true;
  }
  const std::string& missing = p.conversion.missingMessage;
  printAt(p.platform.console, 16, centredColumn(missing), missing, 14);
  if (p.conversion.listFileName.empty()) {
    endOfList(p, false);
    return;
  }

  printAt(p.platform.console, 13, 15, std::string(50, '\xB2'), 3);
  if (currentRow(p).dimension == "4") {
    p.conversion.bytesDone = 0;
    includeVerbatim(p, phase);
  } else {
    convertThreeD(p, name, phase, reading);
  }
}

// One row whose list is named: converted or included into the private
// nodelist, or reported missing. Its failures carry the list.
void convertRow(Program& p, const std::string& name, WalkPhase& phase, ListReading& reading) {
  p.conversion.listFileName = findNewestListFile(p.platform.files, name);
  const ListNamedOnStderr named(p, p.conversion.listFileName);
  try {
    convertFoundRow(p, name, phase, reading);
  } catch (RunError& failure) {
    if (failure.list.empty()) failure.list = p.conversion.listFileName;
    throw;
  }
  p.conversion.listFileName.clear();  // read to its end
}

}  // namespace

void convertAllLists(Program& p) {
  WalkPhase phase = WalkPhase::BeforeFirstList;
  // The run's netmail reports span its rows; each row reads its own
  // reference nodelist.
  std::shared_ptr<NetmailRun> netmail;
  for (int row = 1; row <= 10; ++row) {
    stopIfRequested(p);
    p.conversion.row = row;
    forgetReferenceNodelist(p);
    ListReading reading{.netmail = &netmail};
    const std::string name = trimBlanks(currentRow(p).pointlistFile);
    if (!p.run.eachMode) {
      if (name.empty()) return;
      convertRow(p, name, phase, reading);
      continue;
    }
    // In /EACH mode every row reached (the first empty one too) replaces its
    // own file when it has completed.
    p.output.outputFileName = eachModeFileName(p.output.outputFileName, row);
    if (!name.empty()) {
      stepOfWalk(p, phase, [&] { startPrivateNodelist(p); });
      convertRow(p, name, phase, reading);
    }
    moveInWalk(p, phase, [&] { completePrivateNodelist(p); });
    if (name.empty()) return;
  }
}

}  // namespace korvane
