/*
 * Copies a 4D list into the private nodelist. It logs and shows the include, opens the list, and
 * returns on an empty list before the private nodelist is touched. It then reopens the private
 * nodelist behind a three-line comment header, buffers each line it keeps, and writes the buffer
 * whenever it grows past kFileBufferLimit. Progress is reckoned against the list's size at the
 * open. The list must be unchanged before the rest of the buffer is written and both files are
 * closed.
 */
#include "conversion/include_verbatim.h"

#include "conversion/guarded_open.h"
#include "conversion/list_line_reader.h"
#include "conversion/private_nodelist.h"
#include "conversion/nodelist_writer.h"
#include "core/log_file.h"
#include "core/run_end.h"

namespace korvane {

namespace {

void writeHeader(Program& p) {
  const std::string& br = p.run.lineBreak;
  p.output.privateNodelist->write(";" + std::string(78, '#') + br + ";" +
                                  p.conversion.listFileName + ", included by " +
                                  p.run.programTitle + br + ";" + br);
}

}  // namespace

// The size test runs first, so an empty line is never indexed.
bool includedLine(std::string_view line) { return line.size() >= 4 && line[0] != ';' && line[0] != ' '; }

void includeVerbatim(Program& p, WalkPhase phase) {
  const std::string& listName = p.conversion.listFileName;
  const std::string text = "including " + listName + " to " + p.output.outputFileName;
  logMark(p, '+', text);
  showProgressLine(p, text);

  p.output.bossLine.clear();
  stepOfWalk(p, phase, [&] {
    closeFile(p.conversion.list);
    p.conversion.list = openList(p.platform.files, listName, OpenMode::Input, Share::DenyWrite);
  });
  // The size at the open: a list cut since is reported changed once read, not
  // taken for an empty one.
  const std::int64_t listSize = p.conversion.list->versionAtOpen().size;
  if (listSize == 0) {
    closeFile(p.conversion.list);
    return;
  }

  // Any open private nodelist is closed, so that it is reopened here with DenyReadWrite.
  closePrivateNodelist(p);
  stepOfWalk(p, phase, [&] { openPrivateNodelist(p, Share::DenyReadWrite); });
  writeHeader(p);
  p.output.buffers.clearFileBuffer();

  std::string line;
  std::int64_t shown = -1;  // the bar is redrawn only when the percentage changes
  while (readListLine(p, *p.conversion.list, listName, line)) {
    // Each line counts two more bytes for a CR LF, so a CR LF list ends at exactly its size.
    p.conversion.bytesDone += static_cast<std::int64_t>(line.size()) + 2;
    if (!includedLine(line)) continue;
    p.output.buffers.appendToFileBuffer(line);
    p.output.buffers.appendToFileBuffer(p.run.lineBreak);
    // For example, 5000 bytes done of 20000 gives 25; integer division rounds down.
    const std::int64_t percent = p.conversion.bytesDone * 100 / listSize;
    if (percent != shown) {
      shown = percent;
      showConversionProgress(p, percent);
      // A stop request is checked only when the percentage changes, at most about a hundred times
      // per list.
      stopIfRequested(p);
    }
    if (p.output.buffers.fileBuffer().size() > kFileBufferLimit) writeFileBuffer(p);
  }
  requireUnchanged(*p.conversion.list, listName);
  showConversionProgress(p, 100);
  if (!p.output.buffers.fileBuffer().empty()) writeFileBuffer(p);
  closePrivateNodelist(p);
  closeFile(p.conversion.list);
}

}  // namespace korvane
