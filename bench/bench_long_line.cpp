// One very long line, as a damaged or hostile file brings it: in a 4D list,
// and in the reference nodelist a rejected host is looked up in. Each is read
// once, with a time and a peak memory that must not grow with the line (the
// line is skipped after its first 64 KiB), against `wc -l` reading the same
// file.
//
//   bench_long_line [path/to/korvane [line-size-in-MB ...]]

#include <cstdio>
#include <exception>

#include "bench_support.h"

using namespace korvane::bench;

namespace {

constexpr double kRatioGoal = 8.0;
constexpr double kPeakGoalMegabytes = 16.0;
constexpr int kRuns = 3;

struct Case {
  const char* what;
  Runs wc;
  Runs conversion;
};

const std::string kBoss = "Boss,2:345/6\r\n";
const std::string kPoint = ",1,Point,Town,Op,-Unpublished-,9600,\r\n";

// A 4D list: a boss, the long line, a point; the boss and the point come out.
Case fourDList(const std::string& korvane, std::size_t lineBytes) {
  TempDirectory node;
  inSubprocess<int>([&] {
    writeFile(node.file("FOUR.001"), kBoss + std::string(lineBytes, 'x') + "\r\n" + kPoint);
    return 0;
  });
  writeConfiguration(node, "FOUR", "NODELIST", "N", "4");
  Case c{"4D list", {}, {}};
  for (int run = 0; run < kRuns; ++run) {
    c.wc.add(runProcess({"wc", "-l", node.file("FOUR.001")}, node.path()));
    c.conversion.add(runConversion(korvane, node));
  }
  if (countFileLines(node.file("FDPOINT.PVT")) != 5) throw std::runtime_error("the 4D list was not included");
  return c;
}

// A rejected host found by its phone behind the long line of the nodelist.
Case lookup(const std::string& korvane, std::size_t lineBytes) {
  TempDirectory node;
  writeFile(node.file("POINTS24.001"), "Host,20001,Box,Town,Boss,49-1-2,9600,\r\n" + kPoint);
  inSubprocess<int>([&] {
    writeFile(node.file("NODELIST.001"), std::string(lineBytes, 'x') + "\r\nZone,2,Europe,Town,Zc,49-1-1,9600,\r\n"
                                         "Host,345,Net,Town,Nc,49-1-3,9600,\r\n,6,Box,Town,Boss,49-1-2,9600,\r\n");
    return 0;
  });
  writeConfiguration(node, "POINTS24", "NODELIST", "Y");
  Case c{"reference nodelist", {}, {}};
  for (int run = 0; run < kRuns; ++run) {
    c.wc.add(runProcess({"wc", "-l", node.file("NODELIST.001")}, node.path()));
    c.conversion.add(runConversion(korvane, node));
  }
  if (countFileLines(node.file("FDPOINT.PVT")) != 2) throw std::runtime_error("the boss was not found");
  return c;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string korvane = korvaneBinary(argc, argv);
  std::vector<std::size_t> sizes = {10, 200};
  if (argc > 2) {
    sizes.clear();
    for (int i = 2; i < argc; ++i) sizes.push_back(std::stoul(argv[i]));
  }
  std::printf("== one long line: korvane /C vs wc -l (median of %d runs each)\n", kRuns);
  std::printf("%20s %10s %10s %10s %7s %10s\n", "in", "line", "wc -l", "korvane", "ratio", "peak RSS");
  bool ratioMet = true;
  double highestPeak = 0;
  for (std::size_t size : sizes) {
    for (const Case& c : {fourDList(korvane, size << 20), lookup(korvane, size << 20)}) {
      const double ratio = c.conversion.seconds() / c.wc.seconds();
      ratioMet = ratioMet && ratio <= kRatioGoal;
      highestPeak = std::max(highestPeak, c.conversion.peakMegabytes());
      std::printf("%20s %7zu MB %7.1f ms %7.1f ms %6.1fx %7.1f MB\n", c.what, size, c.wc.seconds() * 1e3,
                  c.conversion.seconds() * 1e3, ratio, c.conversion.peakMegabytes());
    }
  }
  std::printf("goal: within %.0fx of wc -l: %s\n", kRatioGoal, verdict(ratioMet));
  std::printf("goal: peak memory under %.0f MB at every length (highest %.1f MB): %s\n", kPeakGoalMegabytes,
              highestPeak, verdict(highestPeak < kPeakGoalMegabytes));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_long_line: %s\n", error.what());
  return 1;
}
