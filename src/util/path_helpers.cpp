#include "util/path_helpers.h"

#include "platform/run_error.h"

namespace korvane {

void stripTrailingBackslash(std::string& path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
}

int makeDirectory(FileSystem& files, std::string& path) {
  stripTrailingBackslash(path);
  // An empty path names no directory (no nodelist directory configured); the
  // system must not take it for the current directory, which exists.
  if (path.empty()) return 0;
  try {
    files.createDirectory(path);
    return 1;
  } catch (const RunError& error) {
    // Error 75 is what creating an existing directory reports: it is there.
    return error.number == kFileAccessError ? 1 : 0;
  }
}

std::string_view& dropFirstField(std::string_view& text) {
  const auto comma = text.find(',');
  if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  return text;
}

}  // namespace korvane
