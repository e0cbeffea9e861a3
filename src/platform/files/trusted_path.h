#pragma once

// Whether a run as root may trust what it reads from a directory: what lies
// in a directory can be replaced by whoever may write that directory or any
// directory above it.

#include <string>

namespace korvane {

// Why a run as root may not trust a file in the directory open as
// `directory` (an O_PATH descriptor will do), or empty when it may: that
// directory and every one above it up to "/" must pass
// untrustedDirectoryReason. The directories are reached by ".." from the
// descriptor, so what is checked is where the file lies now, whatever links
// and names led to it. Throws RunError naming dosPath when a directory cannot
// be checked.
std::string untrustedDirectoriesReason(int directory, const std::string& dosPath);

}  // namespace korvane
