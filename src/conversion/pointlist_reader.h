#pragma once

#include <string>

#include "conversion/line_parser.h"
#include "core/program.h"

namespace korvane {

// Walks the pointlist table until the first empty row (or after row 10).
void convertAllLists(Program& p);
// A name with a point as it is, else NAME.999 or the highest NAME.366 ...
// NAME.001; empty when none exists.
std::string findNewestListFile(FileSystem& files, const std::string& name);

}  // namespace korvane
