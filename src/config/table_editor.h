#pragma once

#include <array>
#include <string>

#include "core/program.h"

namespace korvane {

// Whether a name a sysop typed gets the popup "File does not exist !": a
// name without a point and shorter than 8 characters when no file NAME.*
// and no file NAME exists; a name with a point, when PointNames::Tested, when
// nothing matches it. Empty names and longer names without a point are not
// tested. Relative names are sought in the current directory.
// Whether names with a point are tested too (pointlists) or not (reference nodelists).
enum class PointNames { Tested, NotTested };
inline constexpr char kMissingFileNotice[] = "File does not exist !";
bool fileMissing(FileSystem& files, const std::string& name, PointNames pointNames);

// The ten rows of the pointlist table inside its frame, the number of
// currentRow (1-10) highlighted, and the key help on the frame's bottom line.
void drawTable(Console& console, const std::array<PointlistEntry, 10>& table, int currentRow);

// The first stage of the setup dialogue: edits settings.pointlistTable in
// place until Esc; keeps the row the user is on from staying empty, and on
// Esc closes every gap between filled rows; writes nothing to disk. A file error while testing a name goes to the armed
// handler as a RunError.
void runTableEditor(Program& p);

}  // namespace korvane
