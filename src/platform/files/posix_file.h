#pragma once

#include <memory>
#include <string>

#include <fcntl.h>

#include "platform/files/file_system.h"

namespace korvane {

// Opens the POSIX file, the name taken in the directory open as the
// descriptor (or the current one), under the DOS sharing rule. Output
// truncates only once the sharing rule let the open through, so a refused
// open destroys nothing. A read-only open (Input, Binary with read access)
// never creates a file. A symbolic link as the name is never followed, and a
// writing open refuses a file with a second name (a hard link): both error
// 75, the file untouched. Writes go to the file at once, except that
// AppendGathered gathers them into large pieces written by the close; the
// descriptor is not inherited by programs the process starts. Its failures
// name the file dosName (name when none is given).
std::unique_ptr<File> openPosixFile(const std::string& name, OpenMode mode, Share share, Access access,
                                   int directory = AT_FDCWD, const std::string& dosName = {});

}  // namespace korvane
