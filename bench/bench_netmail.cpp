// 100 hosts that carry a system name instead of their address, each found in
// the reference nodelist and reported to its boss by netmail: once into an
// empty netmail directory, once into one that already holds 5,000 messages,
// run in turns. A tosser's busy directory must not make the run (and the
// mailer's wait) much longer: at most 3 times the run into the empty one.
//
//   bench_netmail [path/to/korvane]

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "input_generator.h"

using namespace korvane::bench;

namespace {

constexpr std::size_t kReports = 100;
constexpr int kMessagesPresent = 5000;
constexpr std::size_t kNodelistBytes = 256u << 10;
constexpr int kRuns = 7;
constexpr double kRatioGoal = 3.0;

// A node directory with its list, nodelist and configuration, and a mailer
// described by a text file whose netmail directory is NETMAIL beneath it.
struct NetmailNode {
  TempDirectory node;
  std::string netmail = node.file("NETMAIL");
  std::string mailerFile = node.file("mailer");
};

void prepare(NetmailNode& n, const std::string& list, const std::string& nodelist, int messages) {
  std::filesystem::create_directories(n.netmail);
  for (int number = 1; number <= messages; ++number)
    writeFile(n.netmail + "/" + std::to_string(number) + ".msg", "a message of the tosser's");
  writeFile(n.node.file("NODELIST.345"), nodelist);
  writeFile(n.node.file("POINTS24.001"), list);
  writeFile(n.mailerFile, "Netmail " + n.netmail + "\nNodelist " + n.node.path() + "\nAddress 2:345/600\n");
  writeConfiguration(n.node, "POINTS24", "NODELIST", "Y", "3", "Y");
}

// One run: the reports of the last run and the node's memory of whom it told
// go first, or this run would tell nobody again. The memory keeps its serial,
// as a nightly run finds it: a lost memory has the messages of the node read
// for theirs, once.
ProcessFigures report(const std::string& korvane, const NetmailNode& n, int messages) {
  for (const auto& entry : std::filesystem::directory_iterator(n.netmail)) {
    const std::string name = entry.path().filename().string();
    if (std::stoi(name) > messages) std::filesystem::remove(entry.path());
  }
  const std::string memory = n.node.file("KORVANE.NET");
  if (std::filesystem::exists(memory)) {
    std::ifstream in(memory, std::ios::binary);
    std::string serial;
    std::getline(in, serial);
    writeFile(memory, serial + "\n");
  }
  ProcessFigures figures = runSucceeded(
      runProcess({korvane, "/C"}, n.node.path(), {{"KORVANE_DRIVES", "C=/"}, {"KORVANE_MAILER", n.mailerFile}}));
  const auto written = static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(n.netmail),
                                                              std::filesystem::directory_iterator()));
  if (written != static_cast<std::size_t>(messages) + kReports)
    throw std::runtime_error("the netmail directory holds " + std::to_string(written) + " files, expected " +
                             std::to_string(messages + static_cast<int>(kReports)));
  return figures;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string korvane = korvaneBinary(argc, argv);
  NetmailNode empty, busy;

  std::string nodelist;
  const std::vector<std::string> nodePhones = generateNodelist(nodelist, kNodelistBytes);
  std::vector<std::string> bossPhones;
  for (std::size_t i = 0; i < kReports; ++i)
    bossPhones.push_back(nodePhones[(2 * i + 1) * nodePhones.size() / (2 * kReports)]);
  std::string list;
  generateRejectedHosts(list, bossPhones);
  prepare(empty, list, nodelist, 0);
  prepare(busy, list, nodelist, kMessagesPresent);

  Runs intoEmpty, intoBusy;
  for (int run = 0; run < kRuns; ++run) {
    intoEmpty.add(report(korvane, empty, 0));
    intoBusy.add(report(korvane, busy, kMessagesPresent));
  }
  const double ratio = intoBusy.seconds() / intoEmpty.seconds();

  std::printf("== %zu netmail reports in one run (median of %d runs)\n", kReports, kRuns);
  std::printf("into an empty netmail directory:        %8.1f ms\n", intoEmpty.seconds() * 1e3);
  std::printf("beside %d messages:                   %8.1f ms\n", kMessagesPresent, intoBusy.seconds() * 1e3);
  std::printf("goal: beside the messages within %.0fx of the empty directory (%.1fx): %s\n", kRatioGoal, ratio,
              verdict(ratio <= kRatioGoal));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_netmail: %s\n", error.what());
  return 1;
}
