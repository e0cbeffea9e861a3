// Converting a large generated 3D pointlist with the built program, run as
// the mailer's batch file runs it, against the job's floor in the same run:
// the list's bytes copied into a new file, flushed and renamed over the last
// copy (cat LIST > tmp && sync tmp && mv tmp FDPOINT.PVT), done in this
// process (the goals go by it) and, for comparison, as those three commands.
// All are taken in turns; printed are their wall and CPU times, the
// conversion's ratio to each floor (the median of the pairs' ratios), and
// the peak memory at two list sizes (it must not grow with the list). The
// largest list is also converted as ten lists of the same bytes, which must
// cost hardly more than the one.
//
//   bench_conversion [path/to/korvane [size-in-MB ...]]

#include <cstdio>
#include <exception>

#include "bench_support.h"
#include "input_generator.h"

using namespace korvane::bench;

namespace {

constexpr double kWallGoal = 1.3;
constexpr double kCpuGoal = 2.0;
constexpr double kTenListsGoal = 1.1;
constexpr double kPeakGoalMegabytes = 16.0;
constexpr int kRuns = 7;
constexpr std::size_t kParts = 10;

struct GeneratedList {
  double bytes = 0;
  std::size_t lines = 0;
  PointlistFigures content;
};

struct SizeFigures {
  GeneratedList list;
  Runs floor;
  Runs commands;  // the floor as cat, sync and mv
  Runs conversion;
  Runs tenLists;  // when asked for
};

// The list cut into kParts lists at Host lines, the first holding the header.
void writeParts(const std::string& list, const TempDirectory& node) {
  std::size_t start = 0;
  for (std::size_t part = 1; part <= kParts; ++part) {
    std::size_t end = list.size();
    if (part < kParts) end = list.find("\r\nHost,", list.size() * part / kParts) + 2;
    writeFile(node.file("PART" + std::to_string(part) + ".001"), list.substr(start, end - start));
    start = end;
  }
}

std::vector<std::string> partNames() {
  std::vector<std::string> names;
  for (std::size_t part = 1; part <= kParts; ++part) names.push_back("PART" + std::to_string(part));
  return names;
}

// Figures of a run that converted something else would mean nothing.
void requireConverted(const TempDirectory& node, const GeneratedList& list) {
  const std::size_t written = countFileLines(node.file("FDPOINT.PVT"));
  const std::size_t expected = list.content.bosses + list.content.points;
  if (written != expected)
    throw std::runtime_error("FDPOINT.PVT holds " + std::to_string(written) + " lines, expected " +
                             std::to_string(expected));
}

SizeFigures measure(const std::string& korvane, std::size_t megabytesWanted, bool tenLists) {
  TempDirectory node, parted;
  const std::string listPath = node.file("POINTS24.001");
  SizeFigures figures;
  figures.list = inSubprocess<GeneratedList>([&] {
    std::string list;
    GeneratedList generated;
    generated.content = generatePointlist(list, megabytesWanted << 20);
    generated.bytes = static_cast<double>(list.size());
    generated.lines = countLines(list);
    writeFile(listPath, list);
    if (tenLists) writeParts(list, parted);
    return generated;
  });
  writeConfiguration(node, "POINTS24", "NODELIST", "N");
  writeConfiguration(parted, partNames(), "NODELIST", "N");

  // Taken in turns, so that each sees the machine in the same state.
  for (int run = 0; run < kRuns; ++run) {
    figures.floor.add(copyFloor(listPath, node.file("FLOOR.TMP"), node.file("FLOOR.PVT")));
    figures.commands.add(runProcess({"sh", "-c", "cat POINTS24.001 > FLOOR.TMP && sync FLOOR.TMP && mv FLOOR.TMP FLOOR.PVT"},
                                    node.path()));
    figures.conversion.add(runConversion(korvane, node));
    if (tenLists) figures.tenLists.add(runConversion(korvane, parted));
  }
  requireConverted(node, figures.list);
  if (tenLists) requireConverted(parted, figures.list);
  return figures;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string korvane = korvaneBinary(argc, argv);
  std::vector<std::size_t> sizes = {10, 50};
  if (argc > 2) {
    sizes.clear();
    for (int i = 2; i < argc; ++i) sizes.push_back(std::stoul(argv[i]));
  }
  const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());

  std::printf("== converting a generated 3D pointlist: korvane /C vs the flushed copy of its bytes\n"
              "   (cat LIST > tmp && sync tmp && mv tmp X, in-process; median of %d runs each, taken in turns)\n",
              kRuns);
  std::printf("%9s %8s %7s | %17s | %17s | %13s | %8s\n", "list", "lines", "bosses", "floor wall / CPU",
              "korvane wall / CPU", "ratio wall/CPU", "peak RSS");
  double wallRatio = 0, cpuRatio = 0, tenRatio = 0;
  double lowestPeak = 1e9, highestPeak = 0;
  for (std::size_t size : sizes) {
    const bool tenLists = size == largest;
    const SizeFigures f = measure(korvane, size, tenLists);
    const double wall = pairedRatio(f.conversion, f.floor, true);
    const double cpu = pairedRatio(f.conversion, f.floor, false);
    lowestPeak = std::min(lowestPeak, f.conversion.peakMegabytes());
    highestPeak = std::max(highestPeak, f.conversion.peakMegabytes());
    std::printf("%6.1f MB %8zu %7zu | %6.1f / %5.1f ms | %6.1f / %5.1f ms | %5.2fx %5.2fx | %5.1f MB\n",
                megabytes(f.list.bytes), f.list.lines, f.list.content.bosses, f.floor.seconds() * 1e3,
                f.floor.cpuSeconds() * 1e3, f.conversion.seconds() * 1e3, f.conversion.cpuSeconds() * 1e3, wall,
                cpu, f.conversion.peakMegabytes());
    std::printf("%25s | %6.1f / %5.1f ms | %17s | %5.2fx %5.2fx | the floor as cat, sync and mv\n", "",
                f.commands.seconds() * 1e3, f.commands.cpuSeconds() * 1e3, "",
                pairedRatio(f.conversion, f.commands, true), pairedRatio(f.conversion, f.commands, false));
    if (!tenLists) continue;
    wallRatio = wall;
    cpuRatio = cpu;
    tenRatio = pairedRatio(f.tenLists, f.conversion, true);
    highestPeak = std::max(highestPeak, f.tenLists.peakMegabytes());
    std::printf("%6.1f MB as %zu lists      | %17s | %6.1f / %5.1f ms | %5.2fx of one list (wall)\n",
                megabytes(f.list.bytes), kParts, "", f.tenLists.seconds() * 1e3, f.tenLists.cpuSeconds() * 1e3,
                tenRatio);
  }
  std::printf("goal (%zu MB): within %.1fx of the floor's wall time (%.2fx): %s\n", largest, kWallGoal, wallRatio,
              verdict(wallRatio <= kWallGoal));
  std::printf("goal (%zu MB): within %.1fx of the floor's CPU time (%.2fx): %s\n", largest, kCpuGoal, cpuRatio,
              verdict(cpuRatio <= kCpuGoal));
  std::printf("goal (%zu MB): ten lists within %.1fx of one list of the same bytes (%.2fx): %s\n", largest,
              kTenListsGoal, tenRatio, verdict(tenRatio <= kTenListsGoal));
  std::printf("goal: peak memory flat and under %.0f MB (%.1f to %.1f MB): %s\n", kPeakGoalMegabytes, lowestPeak,
              highestPeak, verdict(highestPeak < kPeakGoalMegabytes && highestPeak - lowestPeak < 1.0));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_conversion: %s\n", error.what());
  return 1;
}
