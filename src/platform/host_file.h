#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace korvane {

// Opens the host file under the DOS sharing rule. Output truncates only once
// the sharing rule let the open through, so a refused open destroys nothing.
// A read-only open (Input, Binary with read access) never creates a file.
// Writes go straight to the file, unbuffered; the descriptor is not inherited
// by programs the process starts.
std::unique_ptr<File> openHostFile(const std::string& hostPath, OpenMode mode, Share share,
                                   Access access);

}  // namespace korvane
