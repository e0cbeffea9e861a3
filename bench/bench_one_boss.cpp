// A 3D pointlist of one boss and millions of points, as a damaged or hostile
// list brings it: converted once per size, with its time and a peak memory
// that must not grow with the list (a segment past 1 MiB is written out in
// pieces, never held whole). The largest size stays below the size limit of a
// list, past which a run refuses it unread.
//
//   bench_one_boss [path/to/korvane [size-in-MB ...]]

#include <cstdio>
#include <exception>

#include "bench_support.h"
#include "input_generator.h"

using namespace korvane::bench;

namespace {

constexpr double kPeakGoalMegabytes = 16.0;

struct GeneratedList {
  double bytes = 0;
  std::size_t points = 0;
};

struct SizeFigures {
  GeneratedList list;
  ProcessFigures conversion;
};

SizeFigures measure(const std::string& korvane, std::size_t megabytesWanted) {
  TempDirectory node;
  const std::string listPath = node.file("POINTS24.001");
  SizeFigures figures;
  figures.list = inSubprocess<GeneratedList>([&] {
    DiskFile file(listPath);
    GeneratedList generated;
    generated.points = generateOneBossPointlist(megabytesWanted << 20, [&](const std::string& piece) {
      file.write(piece);
      generated.bytes += static_cast<double>(piece.size());
    });
    file.finish();
    return generated;
  });
  writeConfiguration(node, "POINTS24", "NODELIST", "N");
  figures.conversion = runConversion(korvane, node);

  // Figures of a run that converted something else would mean nothing.
  const std::size_t written = countFileLines(node.file("FDPOINT.PVT"));
  if (written != figures.list.points + 1)
    throw std::runtime_error("FDPOINT.PVT holds " + std::to_string(written) + " lines, expected " +
                             std::to_string(figures.list.points + 1));
  return figures;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string korvane = korvaneBinary(argc, argv);
  std::vector<std::size_t> sizes = {16, 250};
  if (argc > 2) {
    sizes.clear();
    for (int i = 2; i < argc; ++i) sizes.push_back(std::stoul(argv[i]));
  }
  std::printf("== one boss with all the points of the list: korvane /C (one run each)\n");
  std::printf("%10s %12s %10s %10s %10s\n", "list", "points", "korvane", "MB/s", "peak RSS");
  double lowestPeak = 0;
  double highestPeak = 0;
  for (std::size_t size : sizes) {
    const SizeFigures f = measure(korvane, size);
    const double peak = static_cast<double>(f.conversion.peakKilobytes) / 1024.0;
    lowestPeak = lowestPeak == 0 ? peak : std::min(lowestPeak, peak);
    highestPeak = std::max(highestPeak, peak);
    std::printf("%7.0f MB %12zu %7.2f s %10.0f %7.1f MB\n", megabytes(f.list.bytes), f.list.points,
                f.conversion.seconds, megabytes(f.list.bytes) / f.conversion.seconds, peak);
  }
  std::printf("goal: peak memory flat, under %.0f MB at every size (%.1f-%.1f MB): %s\n", kPeakGoalMegabytes,
              lowestPeak, highestPeak, verdict(highestPeak < kPeakGoalMegabytes));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_one_boss: %s\n", error.what());
  return 1;
}
