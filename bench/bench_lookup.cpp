// 1,000 hosts that carry a system name instead of their address, each looked
// up by phone in a generated 5 MB reference nodelist (the phones spread evenly
// over the nodelist, every one found). The same list with the lookup switched
// off, run in turns with it, gives the cost of everything but the lookups; the
// whole run with the lookups must stay within 10 times it.
//
//   bench_lookup [path/to/korvane]

#include <cstdio>
#include <exception>

#include "bench_support.h"
#include "input_generator.h"

using namespace korvane::bench;

namespace {

constexpr std::size_t kRejectedHosts = 1000;
constexpr std::size_t kNodelistBytes = 5u << 20;
constexpr int kRuns = 7;
constexpr double kRatioGoal = 10.0;
constexpr double kPeakGoalMegabytes = 16.0;

struct GeneratedNodelist {
  double bytes;
  std::size_t lines;
};

// One run with the lookup on or off, after checking that it wrote the lines
// it should have.
ProcessFigures convert(const std::string& korvane, const TempDirectory& node, const std::string& lookup,
                       std::size_t expectedLines) {
  writeConfiguration(node, "POINTS24", "NODELIST", lookup);
  const ProcessFigures figures = runConversion(korvane, node);
  const std::size_t written = countFileLines(node.file("FDPOINT.PVT"));
  if (written != expectedLines)
    throw std::runtime_error("lookup " + lookup + ": FDPOINT.PVT holds " + std::to_string(written) +
                             " lines, expected " + std::to_string(expectedLines));
  return figures;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string korvane = korvaneBinary(argc, argv);
  TempDirectory node;

  const GeneratedNodelist generated = inSubprocess<GeneratedNodelist>([&] {
    std::string nodelist;
    const std::vector<std::string> nodePhones = generateNodelist(nodelist, kNodelistBytes);
    writeFile(node.file("NODELIST.345"), nodelist);
    std::vector<std::string> bossPhones;
    for (std::size_t i = 0; i < kRejectedHosts; ++i)
      bossPhones.push_back(nodePhones[(2 * i + 1) * nodePhones.size() / (2 * kRejectedHosts)]);
    std::string list;
    generateRejectedHosts(list, bossPhones);
    writeFile(node.file("POINTS24.001"), list);
    return GeneratedNodelist{static_cast<double>(nodelist.size()), countLines(nodelist)};
  });

  // A hit writes the corrected boss line and both points; a cancelled host
  // nothing. Taken in turns, so that both see the machine in the same state.
  Runs on, off;
  for (int run = 0; run < kRuns; ++run) {
    on.add(convert(korvane, node, "Y", 3 * kRejectedHosts));
    off.add(convert(korvane, node, "N", 0));
  }
  const double lookups = on.seconds() - off.seconds();
  const double ratio = on.seconds() / off.seconds();

  std::printf("== %zu rejected hosts looked up in a %.1f MB reference nodelist of %zu lines (median of %d runs)\n",
              kRejectedHosts, megabytes(generated.bytes), generated.lines, kRuns);
  std::printf("korvane /C, lookup on:   %8.1f ms (peak RSS %.1f MB)\n", on.seconds() * 1e3, on.peakMegabytes());
  std::printf("korvane /C, lookup off:  %8.1f ms (peak RSS %.1f MB)\n", off.seconds() * 1e3, off.peakMegabytes());
  std::printf("the lookups:             %8.1f ms, %.3f ms per rejected host\n", lookups * 1e3,
              lookups * 1e3 / static_cast<double>(kRejectedHosts));
  std::printf("goal: the run with the lookups within %.0fx of the run without (%.1fx): %s\n", kRatioGoal, ratio,
              verdict(ratio <= kRatioGoal));
  std::printf("goal: peak memory under %.0f MB (%.1f MB): %s\n", kPeakGoalMegabytes, on.peakMegabytes(),
              verdict(on.peakMegabytes() < kPeakGoalMegabytes));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_lookup: %s\n", error.what());
  return 1;
}
