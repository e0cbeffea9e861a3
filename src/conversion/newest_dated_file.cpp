#include "conversion/newest_dated_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/log_file.h"
#include "platform/files/dos_name.h"
#include "platform/files/dos_path.h"

namespace korvane {

namespace {

// A dated name: base, ".", then exactly three digits. 999 ranks above every
// day number 001 ... 366; anything else does not rank.
int datedRank(const std::string& entry, const std::string& base) {
  if (entry.size() != base.size() + 4 || entry[base.size()] != '.') return 0;
  if (!equalsIgnoringCase(std::string_view(entry).substr(0, base.size()), base)) return 0;
  int number = 0;
  for (std::size_t i = base.size() + 1; i < entry.size(); ++i) {
    if (entry[i] < '0' || entry[i] > '9') return 0;
    number = number * 10 + (entry[i] - '0');
  }
  if (number == 999) return 1000;
  return number <= 366 ? number : 0;
}

// When the file was last modified; nothing when it cannot be opened.
std::optional<FileVersion> versionOf(FileSystem& files, const std::string& dosPath) {
  try {
    std::unique_ptr<File> file = files.open(dosPath, OpenMode::Input, Share::DenyNone);
    const FileVersion version = file->versionAtOpen();
    file->close();
    return version;
  } catch (const RunError&) {
    return std::nullopt;
  }
}

bool modifiedLater(const FileVersion& a, const FileVersion& b) {
  return a.modifiedSeconds != b.modifiedSeconds ? a.modifiedSeconds > b.modifiedSeconds
                                                 : a.modifiedNanoseconds > b.modifiedNanoseconds;
}

}  // namespace

std::string findNewestDated(FileSystem& files, const std::string& dosBaseName) {
  const std::string directory(directoryPart(dosBaseName));
  const std::string base = dosBaseName.substr(directory.size());
  if (base.empty()) return {};
  std::string newest;
  int newestRank = 0;
  bool newestExact = false;
  for (const std::string& name : files.findAll(dosBaseName + ".???")) {
    const int rank = datedRank(name, base);
    if (rank == 0 || rank < newestRank) continue;
    const bool exact = name.compare(0, base.size(), base) == 0;
    if (rank == newestRank && (newestExact > exact || (newestExact == exact && name > newest))) continue;
    newest = name;
    newestRank = rank;
    newestExact = exact;
  }
  return newest.empty() ? newest : directory + newest;
}

std::string newerDatedFile(FileSystem& files, const std::string& dosBaseName, const std::string& chosen) {
  const std::string directory(directoryPart(dosBaseName));
  const std::string base = dosBaseName.substr(directory.size());
  std::optional<FileVersion> latest = versionOf(files, chosen);
  if (base.empty() || !latest) return {};
  std::string newer;
  for (const std::string& name : files.findAll(dosBaseName + ".???")) {
    const std::string path = directory + name;
    if (datedRank(name, base) == 0 || path == chosen) continue;
    const std::optional<FileVersion> version = versionOf(files, path);
    if (!version || !modifiedLater(*version, *latest)) continue;
    latest = version;
    newer = path;
  }
  return newer;
}

void noteNewerDatedFile(Program& p, const std::string& configuredName, const std::string& chosen) {
  if (configuredName.find('.') != std::string::npos || chosen.empty()) return;
  std::vector<std::string>& noted = p.conversion.newerDatedFilesNoted;
  if (std::find(noted.begin(), noted.end(), chosen) != noted.end()) return;
  noted.push_back(chosen);
  const std::string newer = newerDatedFile(p.platform.files, configuredName, chosen);
  if (newer.empty()) return;
  logMark(p, '?', chosen + " taken by its day number, but " + newer + " is newer by its file date");
}

}  // namespace korvane
