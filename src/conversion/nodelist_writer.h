#pragma once

#include <cstdint>
#include <string>

#include "core/program.h"

namespace korvane {

// Segments of 30 characters or fewer (a boss line alone) never reach the file.
constexpr std::size_t kSegmentThreshold = 30;
// fileBuffer is written whenever a move makes it longer than this.
constexpr std::size_t kFileBufferLimit = 10000;
// What is written is passed to the file in pieces of at least this size (the
// rest at the close), straight from the buffers: pieces of this size stay in
// the processor's cache between their building and their write.
constexpr std::size_t kWritePiece = 128 * 1024;

// segmentBuffer at the start of every row: ";" and a line end.
void resetSegment(Program& p);
// An accepted boss: segmentBuffer becomes bossLine and a line end.
void startSegment(Program& p);
// segmentBuffer onto fileBuffer; fileBuffer written once it passes the limit.
void moveSegment(Program& p);
// fileBuffer appended unchanged to the open private nodelist, then emptied
// (passed to the file once a piece is full).
void writeFileBuffer(Program& p);
// A segment held past its bound: fileBuffer and segmentBuffer are written
// ahead to the open private nodelist, as if moved on and written: a segment
// that long is always moved on, so the file's bytes come out the same, unless
// a "Boss" line drops the buffers (dropBuffered).
void boundSegment(Program& p);
// Both buffers dropped unwritten; what of them was written ahead is cut from
// the open private nodelist again.
void dropBuffered(Program& p);
// The private nodelist closed, everything written to it passed on first;
// nothing when it is not open.
void closePrivateNodelist(Program& p);

// The /EACH file of a row: the name up to and including its first point, then
// the row number; a name without a point gives its first 8 characters, ".",
// and the row number.
std::string eachModeFileName(const std::string& current, int row);

// Shows the progress bar in colour 11 (drawn again only when it changed or was
// drawn over) and remembers the percentage for the redraws and the end of the run. A percentage above 100 (an include that
// follows a 3D read of the same list) is shown as 100: the bar has 50 cells.
void showConversionProgress(Program& p, std::int64_t percent);

// The line on row 12 that names the list being converted or included, one
// column right of the centred texts.
void showProgressLine(Program& p, const std::string& text);

}  // namespace korvane
