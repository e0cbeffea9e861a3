/*
 * Builds the bracketed note that stderr adds when a configured list is missing. It first checks
 * whether the searched directory exists. It then checks whether the name itself, or for a name
 * without a point one of its NAME.ddd entries, is a directory. Otherwise it says where the search
 * was made.
 */
#include "conversion/missing_list.h"

#include "platform/files/dos_name.h"
#include "platform/files/dos_path.h"
#include "platform/run_error.h"

namespace korvane {

namespace {

// NAME.ddd with three digits, the names the search by day number looks at.
bool datedName(const std::string& entry, const std::string& base) {
  // Only base, ".", and three characters can match, so "NAME.36" and "NAME.0366" are rejected
  // before the digits are looked at.
  if (entry.size() != base.size() + 4 || entry[base.size()] != '.') return false;
  if (!equalsIgnoringCase(std::string_view(entry).substr(0, base.size()), base)) return false;
  for (std::size_t i = base.size() + 1; i < entry.size(); ++i) {
    if (entry[i] < '0' || entry[i] > '9') return false;
  }
  return true;
}

std::string isADirectory(FileSystem& files, const std::string& name) {
  return " [" + files.whereOnHost(name) + ": Is a directory]";
}

}  // namespace

std::string whereListWasSought(FileSystem& files, const std::string& configuredName) {
  try {
    const std::string directory(directoryPart(configuredName));
    const std::string searched = directory.empty() ? files.currentDirectory() : directory;
    if (!files.directoryExists(searched)) return " [" + files.whereOnHost(searched) + ": no such directory]";
    // A name with a point is checked as given; one without is matched case-insensitively against
    // dated entries, so "points24" finds the directory POINTS24.066.
    if (configuredName.find('.') != std::string::npos) {
      if (files.directoryExists(configuredName)) return isADirectory(files, configuredName);
    } else {
      const std::string base = configuredName.substr(directory.size());
      for (const ListedEntry& entry : files.listEntries(searched)) {
        if (datedName(entry.name, base) && files.directoryExists(directory + entry.name)) {
          return isADirectory(files, directory + entry.name);
        }
      }
    }
    return " [sought in " + files.whereOnHost(searched) + "]";
  } catch (const RunError&) {
    // The search failed already (its failure ends the run); nothing to add.
    return {};
  }
}

}  // namespace korvane
