// The search for the newest dated file of a name (NAME.999, else the highest
// NAME.366 ... NAME.001) in a nodelist directory of 10,000 files: a name with
// dated files, one with NAME.999 among them, and one without any.
//
//   bench_newest_file

#include <cstdio>
#include <exception>

#include "bench_support.h"
#include "conversion/newest_dated_file.h"
#include "platform/files/posix_file_system.h"

using namespace korvane::bench;

namespace {

constexpr int kFiles = 10000;
constexpr int kSearches = 200;

// Creates 300 days each of points24.NNN and NODELIST.NNN plus NODELIST.999, 601 dated files, then
// pads the directory with .MSG files that match no searched name until it holds kFiles.
void createFiles(const TempDirectory& directory) {
  int created = 0;
  auto create = [&](const std::string& name) {
    writeFile(directory.file(name), "");
    ++created;
  };
  for (int day = 1; day <= 300; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "points24.%03d", day);
    create(name);
    std::snprintf(name, sizeof name, "NODELIST.%03d", day);
    create(name);
  }
  create("NODELIST.999");
  while (created < kFiles) {
    char name[32];
    // Numbering the fillers from the running count keeps their names distinct; with 601 dated
    // files they run from F0000601.MSG to F0009999.MSG.
    std::snprintf(name, sizeof name, "F%07d.MSG", created);
    create(name);
  }
}

}  // namespace

int main() try {
  TempDirectory directory;
  createFiles(directory);
  korvane::PosixFileSystem files({{'C', directory.path()}}, directory.path());

  std::printf("== the newest dated file in a directory of %d files (%d searches each)\n", kFiles, kSearches);
  // The lowercase points24.300 expected for POINTS24 means the search must match names regardless
  // of case; PNTLIST has no files and must yield an empty result.
  const std::pair<const char*, const char*> cases[] = {
      {"POINTS24", "points24.300"}, {"NODELIST", "NODELIST.999"}, {"PNTLIST", ""}};
  for (const auto& [name, expected] : cases) {
    std::string found;
    const auto start = std::chrono::steady_clock::now();
    // All kSearches searches are timed together, and only the last result is checked.
    for (int i = 0; i < kSearches; ++i) found = korvane::findNewestDated(files, name);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (found != expected)
      throw std::runtime_error(std::string(name) + " found \"" + found + "\", expected \"" + expected + "\"");
    // The total time divided by kSearches gives the cost of one search.
    std::printf("%-9s -> %-13s %8.3f ms per search\n", name, found.empty() ? "(none)" : found.c_str(),
                seconds * 1e3 / kSearches);
  }
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_newest_file: %s\n", error.what());
  return 1;
}
