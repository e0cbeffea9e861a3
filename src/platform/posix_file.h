#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace korvane {

// Opens the POSIX file under the DOS sharing rule. Output truncates only once
// the sharing rule let the open through, so a refused open destroys nothing.
// A read-only open (Input, Binary with read access) never creates a file.
// Writes go straight to the file, unbuffered; the descriptor is not inherited
// by programs the process starts.
std::unique_ptr<File> openPosixFile(const std::string& posixPath, OpenMode mode, Share share,
                                   Access access);

}  // namespace korvane
