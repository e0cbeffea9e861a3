#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// than NAME.360 of December, which the day number still picks. A file date
// counts only when it is a day or more later: lists copied or fetched in
// another order are seconds apart, and must not raise the note.
inline constexpr std::int64_t kClearlyNewerSeconds = 24 * 60 * 60;

// Of the other dated files of the base name, the one last modified, when that
// is clearly later than the chosen file (a name as findNewestDated returns
// it), with the dated files the day number prefers to it: removing those
// makes the day number take it. Empty when none is. A file that cannot be
// opened is passed over.
struct NewerDatedFile {
  std::string name;
  std::vector<std::string> preferred;  // from the one taken down
};
NewerDatedFile newerDatedFile(FileSystem& files, const std::string& dosBaseName, const std::string& chosen);
// Says so in the log (a "?" line naming both, and what to remove) when the
// chosen file of the configured name has a clearly newer dated sibling; a
// name with a point chose itself, and nothing is said.
void noteNewerDatedFile(Program& p, const std::string& configuredName, const std::string& chosen);

}  // namespace korvane
