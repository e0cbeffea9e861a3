#pragma once

#include <map>
#include <string>

namespace korvane {

// Drive letter (upper case) -> POSIX directory.
using DriveMap = std::map<char, std::string>;

// "C=/srv/fido;D=/mnt/d"; an empty or unset value gives C=/.
// Throws std::invalid_argument with a readable message on a malformed value.
DriveMap parseDriveMap(const std::string& value);

}  // namespace korvane
