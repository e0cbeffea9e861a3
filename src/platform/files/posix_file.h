#pragma once

#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/file_system.h"

namespace korvane {

// Opens the POSIX file, the name taken in the directory open as the
// descriptor (or the current one), under the DOS sharing rule. Output
// truncates only once the sharing rule let the open through, so a refused
// open destroys nothing. A read-only open (Input, Binary with read access)
// never creates a file. A symbolic link as the name is never followed, and a
// writing open refuses a file with a second name (a hard link): both error
// 75, the file untouched. Writes go to the file at once; the
// descriptor is not inherited by programs the process starts. Its failures
// name the file dosName (name when none is given). check, when given, sees the
// status of the descriptor as the open found it, before the file is claimed
// or changed, and refuses it by throwing; a checked open never creates the
// file.
using FileCheck = std::function<void(const struct stat&)>;
std::unique_ptr<File> openPosixFile(const std::string& name, OpenMode mode, Share share, Access access,
                                   int directory = AT_FDCWD, const std::string& dosName = {},
                                   const FileCheck& check = {});

}  // namespace korvane
