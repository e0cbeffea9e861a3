/*
 * Picks a list's newest file by the day number in its extension, and looks for a dated sibling
 * whose file date is clearly later. findNewestDated ranks names from a single directory listing.
 * newerDatedFile opens each dated file to read its modification time. noteNewerDatedFile uses
 * newerDatedFile to log advice on which files to remove, at most once per chosen file, tracked in
 * p.conversion.newerDatedFilesNoted.
 */
#include "conversion/newest_dated_file.h"

#include <algorithm>
#include <functional>
#include <utility>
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
  // 999 maps to 1000 so it outranks 366; 000 and 367 to 998 give 0, the same as an undated name,
  // and are skipped.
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

std::int64_t modifiedAt(const FileVersion& version) {
  return version.modifiedSeconds * 1'000'000'000 + version.modifiedNanoseconds;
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
    // At equal rank, a name whose base is spelt exactly as asked beats a case twin; among equals
    // the smaller name in byte order is kept. Example: asking "NodeList" among nodelist.366 and
    // NODELIST.366 keeps NODELIST.366.
    if (rank == newestRank && (newestExact > exact || (newestExact == exact && name > newest))) continue;
    newest = name;
    newestRank = rank;
    newestExact = exact;
  }
  return newest.empty() ? newest : directory + newest;
}

NewerDatedFile newerDatedFile(FileSystem& files, const std::string& dosBaseName, const std::string& chosen) {
  const std::string directory(directoryPart(dosBaseName));
  const std::string base = dosBaseName.substr(directory.size());
  const std::optional<FileVersion> chosenVersion = versionOf(files, chosen);
  // Without a readable chosen file there is no date to compare against, so nothing is reported.
  if (base.empty() || !chosenVersion) return {};
  std::vector<std::pair<int, std::string>> dated;
  std::optional<FileVersion> latest;
  NewerDatedFile newer;
  int newerRank = 0;
  for (const std::string& name : files.findAll(dosBaseName + ".???")) {
    const int rank = datedRank(name, base);
    if (rank == 0) continue;
    const std::string path = directory + name;
    dated.emplace_back(rank, path);
    if (path == chosen) continue;
    const std::optional<FileVersion> version = versionOf(files, path);
    // A file counts only when it is at least kClearlyNewerSeconds later than the chosen one. Of
    // those, the last modified wins, and on equal times the first one found is kept.
    if (!version || modifiedAt(*version) - modifiedAt(*chosenVersion) < kClearlyNewerSeconds * 1'000'000'000) continue;
    if (latest && modifiedAt(*version) <= modifiedAt(*latest)) continue;
    latest = version;
    newer.name = path;
    newerRank = rank;
  }
  if (newer.name.empty()) return {};
  // Sorting by descending rank lists the files the day number takes first. Example: chosen .360,
  // newer .004, with .200 also present, gives preferred .360 then .200.
  std::sort(dated.begin(), dated.end(), std::greater<>());
  for (const auto& [rank, path] : dated) {
    if (rank > newerRank) newer.preferred.push_back(path);
  }
  return newer;
}

void noteNewerDatedFile(Program& p, const std::string& configuredName, const std::string& chosen) {
  if (configuredName.find('.') != std::string::npos || chosen.empty()) return;
  std::vector<std::string>& noted = p.conversion.newerDatedFilesNoted;
  // Each chosen file is examined once, whether or not a note results.
  if (std::find(noted.begin(), noted.end(), chosen) != noted.end()) return;
  noted.push_back(chosen);
  const NewerDatedFile newer = newerDatedFile(p.platform.files, configuredName, chosen);
  if (newer.name.empty()) return;
  // Removing only the file taken would let the next one down be taken with
  // the same note: the advice names every file numbered above the newer one.
  std::string remove = chosen;
  // Counts preferred names other than the chosen file; the newer file's last four characters are
  // its extension, such as ".004".
  const auto others = std::count_if(newer.preferred.begin(), newer.preferred.end(),
                                    [&](const std::string& name) { return name != chosen; });
  if (others > 0) {
    remove += " and the " + std::to_string(others) + (others == 1 ? " other version" : " other versions") +
              " numbered above " + newer.name.substr(newer.name.size() - 4);
  }
  logMark(p, '?', chosen + " taken by its day number, but " + newer.name + " is newer by its file date: remove " +
                      remove + " to take it");
}

}  // namespace korvane
