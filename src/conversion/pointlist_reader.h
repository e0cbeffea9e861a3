#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/line_parser.h"
#include "conversion/list_reading.h"
#include "core/program.h"

namespace korvane {

// Walks the pointlist table until the first empty row (or after row 10).
void convertAllLists(Program& p);
// A name with a point as it is, else NAME.999 or the highest NAME.366 ...
// NAME.001; empty when none exists.
std::string findNewestListFile(FileSystem& files, const std::string& name);

// One line of a 3D list handed on by its kind: Zone, Host and point lines to
// the line parser; a "Boss" line says the list is really 4D.
enum class Dispatch { Next, BossLine };
// commas: the line's, when they were found as it was cut; lineNumber: its
// number in the list (0 where it is not counted).
Dispatch dispatchLine(Program& p, std::string_view line, const PublicationPolicy& policy, const LineCommas& commas,
                      ListReading& reading, std::int64_t lineNumber);
Dispatch dispatchLine(Program& p, std::string_view line, const PublicationPolicy& policy, ListReading& reading);
// Reads the open list (conversion.list) in blocks and dispatches its lines;
// the list is closed at its end. False when a "Boss" line shows that the list
// is really 4D.
bool readList(Program& p, ListReading& reading);
// The end of a list: its last segment moved on (when it was read to its end
// as 3D), the file buffer written, the private nodelist closed.
void endOfList(Program& p, bool readAsThreeD);
// The log's text for a list configured as 3D that turns out to be 4D.
std::string reallyFourDNotice(const std::string& configuredName);

}  // namespace korvane
