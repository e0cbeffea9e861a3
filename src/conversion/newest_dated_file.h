#pragma once

#include <string>

#include "core/program.h"
#include "platform/files/file_system.h"

namespace korvane {

// FidoNet dates a distributed list by the day of the year in its extension,
// NAME.001 ... NAME.366; NAME.999 is always the newest. The newest dated file
// of a base name: NAME.999, else the highest of NAME.366 ... NAME.001 by day
// number (not by file date), found with one directory read. Of names that
// differ only in case the one spelt as asked wins, else the first in byte
// order. Returned as the directory lists it, with the directory part of the
// base name (if any); empty when none exists.
std::string findNewestDated(FileSystem& files, const std::string& dosBaseName);

// At the year's end the day numbers start again: NAME.004 of January is newer
// than NAME.360 of December, which the day number still picks. Of the other
// dated files of the base name, the one last modified, when that is later
// than the chosen file (a name as findNewestDated returns it); empty when
// none is. A file that cannot be opened is passed over.
std::string newerDatedFile(FileSystem& files, const std::string& dosBaseName, const std::string& chosen);
// Says so in the log (a "?" line naming both) when the chosen file of the
// configured name has a newer dated sibling; a name with a point chose
// itself, and nothing is said.
void noteNewerDatedFile(Program& p, const std::string& configuredName, const std::string& chosen);

}  // namespace korvane
