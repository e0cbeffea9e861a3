#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A DOS path taken apart: "D:\FD\setup.fd", "..\x", "\fido", "D:name".
struct DosPath {
  char drive = 0;     // upper-case letter of an "X:" prefix; 0 when none is given
  bool rooted = false;  // starts at the drive's root ("\" or "/" after the drive)
  std::vector<std::string> components;  // as given, "." and ".." kept, empty ones dropped
};

// "\" and "/" both separate components.
DosPath parseDosPath(std::string_view text);

// The components of directory followed by the relative ones, with "." dropped
// and ".." taking back one level (never above the root).
std::vector<std::string> appendComponents(std::vector<std::string> directory,
                                          const std::vector<std::string>& relative);

// Everything up to and including the last separator, or the "X:" prefix when
// there is no separator: "C:\NL\NODELIST" -> "C:\NL\", "C:NODELIST" -> "C:".
std::string_view directoryPart(std::string_view text);

}  // namespace korvane
