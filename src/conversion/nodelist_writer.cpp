/*
 * Builds the private nodelist in segments, each opened by the boss line or by ";". A segment moves
 * into the file buffer, and buffered bytes reach the file only in pieces of at least kWritePiece
 * bytes or at close. A segment grown past its bound has its held bytes written early. dropBuffered
 * truncates those bytes written ahead off the file before clearing the buffers.
 */
#include "conversion/nodelist_writer.h"

#include <algorithm>

#include "conversion/guarded_open.h"
#include "screen/primitives.h"

namespace korvane {

void resetSegment(Program& p) { p.output.buffers.startSegment(";\r\n"); }

void startSegment(Program& p) {
  p.output.buffers.startSegment(p.output.bossLine);
  p.output.buffers.segmentEnd() += "\r\n";
}

void moveSegment(Program& p) {
  p.output.buffers.moveSegment();
  if (p.output.buffers.fileBufferSize() > kFileBufferLimit) writeFileBuffer(p);
}

namespace {

// The bytes written so far go to the file.
void passOn(Program& p) {
  OutputBuffers& buffers = p.output.buffers;
  if (!buffers.unpassed().empty()) p.output.privateNodelist->write(buffers.unpassed());
  buffers.unpassedPassed();
}

}  // namespace

void writeFileBuffer(Program& p) {
  OutputBuffers& buffers = p.output.buffers;
  buffers.fileBufferWritten();
  // Smaller remainders wait for later segments or for closePrivateNodelist, which passes on
  // whatever is left.
  if (buffers.unpassed().size() >= kWritePiece) passOn(p);
}

void boundSegment(Program& p) {
  OutputBuffers& buffers = p.output.buffers;
  if (buffers.segmentBuffer().size() <= buffers.segmentBound()) return;
  p.output.privateNodelist->write(buffers.held());
  buffers.heldWritten();
}

void dropBuffered(Program& p) {
  OutputBuffers& buffers = p.output.buffers;
  if (const std::size_t ahead = buffers.writtenAhead(); ahead > 0) {
    File& file = *p.output.privateNodelist;
    // Cuts exactly the bytes boundSegment wrote ahead, so the file ends where the buffered output
    // began.
    file.truncate(file.size() - static_cast<std::int64_t>(ahead));
  }
  buffers.clear();
}

void closePrivateNodelist(Program& p) {
  if (p.output.privateNodelist) passOn(p);
  closeFile(p.output.privateNodelist);
}

// "FDPOINT.PVT" with row 3 gives "FDPOINT.3"; a name without a point keeps its first eight
// characters, so "LONGNAMEXYZ" gives "LONGNAME.3".
std::string eachModeFileName(const std::string& current, int row) {
  const auto point = current.find('.');
  const std::string stem =
      point == std::string::npos ? current.substr(0, 8) + "." : current.substr(0, point + 1);
  return stem + std::to_string(row);
}

void showConversionProgress(Program& p, std::int64_t percent) {
  // A percent of 140 is shown as 100, and -5 as 0.
  p.conversion.lastProgress = static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
  redrawProgress(p.platform.console, 11, p.conversion.lastProgress);
}

void showProgressLine(Program& p, const std::string& text) {
  // Blanks the whole 70-column line first, so a shorter text leaves none of the previous one
  // behind.
  printAt(p.platform.console, 12, 5, std::string(70, ' '), 3);
  printAt(p.platform.console, 12, progressLineColumn(text), text, 3);
}

}  // namespace korvane
