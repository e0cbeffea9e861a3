#pragma once

#include <string>

#include "platform/files/file_system.h"

namespace korvane {

// What stderr adds to "Error: NAME not available !", read away from the DOS
// view: where the list was sought (" [sought in C:\NL is /srv/fido/nl]"), or
// why what has its name is no list (" [POINTS24.066 is /srv/x/POINTS24.066:
// Is a directory]"), or that the directory it was sought in is not there.
std::string whereListWasSought(FileSystem& files, const std::string& configuredName);

}  // namespace korvane
