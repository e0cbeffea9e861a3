#pragma once

#include <string>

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

}  // namespace korvane
