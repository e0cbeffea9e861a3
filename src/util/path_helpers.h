#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace korvane {

// Removes one trailing backslash, if there is one.
void stripTrailingBackslash(std::string& path);
// Strips one trailing backslash from the caller's path, creates the directory
// and returns 1 when it exists afterwards (created, or error 75: already
// there), 0 for any other failure. No failure reaches an error handler.
int makeDirectory(FileSystem& files, std::string& path);
// Removes everything up to and including the first comma; a text without a
// comma stays. Returns the changed text.
std::string_view& dropFirstField(std::string_view& text);

}  // namespace korvane
