// The reference nodelist lookup, two ways:
//
// 1,000 hosts that carry a system name instead of their address, each looked
// up by phone in a generated 5 MB reference nodelist (the phones spread evenly
// over the nodelist, every one found). The same list with the lookup switched
// off, run in turns with it, gives the cost of everything but the lookups; the
// whole run with the lookups must stay within 4 times it, and the lookups may
// add at most 1.3 MB of peak memory per MB of nodelist.
//
// One host looked up in a nodelist of Zone lines that all carry one phone (a
// planted one), beside the same nodelist with a phone of its own on every
// line: the index of the first must cost no more than that of the second.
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
constexpr std::size_t kZoneLinesBytes = 4u << 20;
constexpr int kRuns = 7;
constexpr double kRatioGoal = 4.0;
constexpr double kPeakGoalMegabytes = 16.0;
constexpr double kPeakPerNodelistMegabyteGoal = 1.3;
constexpr double kRepeatedPhoneGoal = 1.5;

struct GeneratedNodelist {
  double bytes;
  std::size_t lines;
};

// One run of the list with the lookup on or off against the reference
// nodelist, after checking that it wrote the lines it should have.
ProcessFigures convert(const std::string& korvane, const TempDirectory& node, const std::string& list,
                       const std::string& nodelist, const std::string& lookup, std::size_t expectedLines) {
  writeConfiguration(node, list, nodelist, lookup);
  const ProcessFigures figures = runConversion(korvane, node);
  const std::size_t written = countFileLines(node.file("FDPOINT.PVT"));
  if (written != expectedLines)
    throw std::runtime_error(nodelist + ", lookup " + lookup + ": FDPOINT.PVT holds " + std::to_string(written) +
                             " lines, expected " + std::to_string(expectedLines));
  return figures;
}

void manyLookups(const std::string& korvane) {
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
    on.add(convert(korvane, node, "POINTS24", "NODELIST", "Y", 3 * kRejectedHosts));
    off.add(convert(korvane, node, "POINTS24", "NODELIST", "N", 0));
  }
  const double lookups = on.seconds() - off.seconds();
  const double ratio = on.seconds() / off.seconds();
  const double peakPerMegabyte = (on.peakMegabytes() - off.peakMegabytes()) / megabytes(generated.bytes);

  std::printf("== %zu rejected hosts looked up in a %.1f MB reference nodelist of %zu lines (median of %d runs)\n",
              kRejectedHosts, megabytes(generated.bytes), generated.lines, kRuns);
  std::printf("korvane /C, lookup on:   %8.1f ms (peak RSS %.1f MB)\n", on.seconds() * 1e3, on.peakMegabytes());
  std::printf("korvane /C, lookup off:  %8.1f ms (peak RSS %.1f MB)\n", off.seconds() * 1e3, off.peakMegabytes());
  std::printf("the lookups:             %8.1f ms, %.3f ms per rejected host\n", lookups * 1e3,
              lookups * 1e3 / static_cast<double>(kRejectedHosts));
  std::printf("lookups on / off:        %8.2fx\n", ratio);
  std::printf("goal: the run with the lookups within %.0fx of the run without (%.2fx): %s\n", kRatioGoal, ratio,
              verdict(ratio <= kRatioGoal));
  std::printf("goal: peak memory under %.0f MB (%.1f MB): %s\n", kPeakGoalMegabytes, on.peakMegabytes(),
              verdict(on.peakMegabytes() < kPeakGoalMegabytes));
  std::printf("goal: the lookups' peak memory at most %.1f MB per MB of nodelist (%.2f MB): %s\n",
              kPeakPerNodelistMegabyteGoal, peakPerMegabyte, verdict(peakPerMegabyte <= kPeakPerNodelistMegabyteGoal));
}

void repeatedPhone(const std::string& korvane) {
  TempDirectory node;
  // The two nodelists, REPEATED.001 and DISTINCT.001, each with a list of
  // one host that has its phone, HOSTS_R.001 and HOSTS_D.001; the same size.
  const GeneratedNodelist generated = inSubprocess<GeneratedNodelist>([&] {
    GeneratedNodelist figures{};
    for (const bool onePhone : {true, false}) {
      std::string nodelist, list;
      generateRejectedHosts(list, {generateZoneLinesNodelist(nodelist, kZoneLinesBytes, onePhone)});
      writeFile(node.file(onePhone ? "REPEATED.001" : "DISTINCT.001"), nodelist);
      writeFile(node.file(onePhone ? "HOSTS_R.001" : "HOSTS_D.001"), list);
      figures = {static_cast<double>(nodelist.size()), countLines(nodelist)};
    }
    return figures;
  });

  // A hit each: the corrected boss line and both points. Taken in turns.
  Runs repeated, distinct;
  for (int run = 0; run < kRuns; ++run) {
    repeated.add(convert(korvane, node, "HOSTS_R", "REPEATED", "Y", 3));
    distinct.add(convert(korvane, node, "HOSTS_D", "DISTINCT", "Y", 3));
  }
  const double ratio = repeated.seconds() / distinct.seconds();

  std::printf("== one host looked up in %.1f MB of Zone lines and nodes (%zu lines, zones 1-1000 repeated; median of %d runs)\n",
              megabytes(generated.bytes), generated.lines, kRuns);
  std::printf("one phone on every line: %8.1f ms (peak RSS %.1f MB)\n", repeated.seconds() * 1e3,
              repeated.peakMegabytes());
  std::printf("a phone per line:        %8.1f ms (peak RSS %.1f MB)\n", distinct.seconds() * 1e3,
              distinct.peakMegabytes());
  std::printf("goal: one phone within %.1fx of a phone per line (%.2fx): %s\n", kRepeatedPhoneGoal, ratio,
              verdict(ratio <= kRepeatedPhoneGoal));
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string korvane = korvaneBinary(argc, argv);
  manyLookups(korvane);
  std::printf("\n");
  repeatedPhone(korvane);
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_lookup: %s\n", error.what());
  return 1;
}
