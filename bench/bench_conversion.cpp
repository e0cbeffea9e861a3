// Converting a large generated 3D pointlist with the built program, run as
// the mailer's batch file runs it, against `wc -l` reading the same file in
// the same run: both times, their ratio, and the peak memory of the
// conversion at two list sizes (it must not grow with the list). The ratio
// leaves out the flush of the new private nodelist before its rename, timed
// apart: it is the disk's time, and grows with the disk, not the program.
//
//   bench_conversion [path/to/korvane [size-in-MB ...]]

#include <cstdio>
#include <exception>

#include "bench_support.h"
#include "input_generator.h"

using namespace korvane::bench;

namespace {

constexpr double kRatioGoal = 7.0;
constexpr double kPeakGoalMegabytes = 16.0;
constexpr int kRuns = 7;

struct GeneratedList {
  double bytes = 0;
  std::size_t lines = 0;
  PointlistFigures content;
};

struct SizeFigures {
  GeneratedList list;
  Runs wc;
  Runs conversion;
  Runs flush;
};

SizeFigures measure(const std::string& korvane, std::size_t megabytesWanted) {
  TempDirectory node;
  const std::string listPath = node.file("POINTS24.001");
  SizeFigures figures;
  figures.list = inSubprocess<GeneratedList>([&] {
    std::string list;
    GeneratedList generated;
    generated.content = generatePointlist(list, megabytesWanted << 20);
    generated.bytes = static_cast<double>(list.size());
    generated.lines = countLines(list);
    writeFile(listPath, list);
    return generated;
  });
  writeConfiguration(node, "POINTS24", "NODELIST", "N");

  // Taken in turns, so that both see the machine in the same state.
  for (int run = 0; run < kRuns; ++run) {
    figures.wc.add(runProcess({"wc", "-l", listPath}, node.path()));
    figures.conversion.add(runConversion(korvane, node));
    ProcessFigures flush;
    flush.seconds = flushSeconds(node.file("FDPOINT.PVT"), node.file("FLUSH.TMP"));
    figures.flush.add(flush);
  }

  // Figures of a run that converted something else would mean nothing.
  const std::size_t written = countFileLines(node.file("FDPOINT.PVT"));
  const std::size_t expected = figures.list.content.bosses + figures.list.content.points;
  if (written != expected)
    throw std::runtime_error("FDPOINT.PVT holds " + std::to_string(written) + " lines, expected " +
                             std::to_string(expected));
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

  std::printf("== converting a generated 3D pointlist: korvane /C vs wc -l (median of %d runs each, taken in turns)\n", kRuns);
  std::printf("%10s %10s %8s %10s %10s %10s %7s %10s %10s\n", "list", "lines", "bosses", "wc -l", "korvane",
              "its flush", "ratio", "MB/s", "peak RSS");
  bool ratioMet = true;
  double lowestPeak = 1e9, highestPeak = 0;
  for (std::size_t size : sizes) {
    const SizeFigures f = measure(korvane, size);
    const double ratio = (f.conversion.seconds() - f.flush.seconds()) / f.wc.seconds();
    const double peak = f.conversion.peakMegabytes();
    ratioMet = ratioMet && ratio <= kRatioGoal;
    lowestPeak = std::min(lowestPeak, peak);
    highestPeak = std::max(highestPeak, peak);
    std::printf("%7.1f MB %10zu %8zu %7.1f ms %7.1f ms %7.1f ms %6.1fx %10.0f %7.1f MB\n", megabytes(f.list.bytes),
                f.list.lines, f.list.content.bosses, f.wc.seconds() * 1e3, f.conversion.seconds() * 1e3,
                f.flush.seconds() * 1e3, ratio, megabytes(f.list.bytes) / f.conversion.seconds(), peak);
  }
  std::printf("goal: within %.0fx of wc -l, its flush left out: %s\n", kRatioGoal, verdict(ratioMet));
  std::printf("goal: peak memory flat and under %.0f MB (%.1f to %.1f MB): %s\n", kPeakGoalMegabytes, lowestPeak,
              highestPeak, verdict(highestPeak < kPeakGoalMegabytes && highestPeak - lowestPeak < 1.0));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_conversion: %s\n", error.what());
  return 1;
}
