// Arbitrary bytes as a 3D list, converted by a whole run: the private
// nodelist holds only converted lines, unless the list showed itself to be
// 4D and was included instead (then its lines are still CR LF lines). The
// table walk alone gives the same private nodelist whether a segment past a
// few hundred bytes is written ahead in pieces or held whole.

#include <limits>

#include <sstream>

#include "core/run_end.h"
#include "driver/check_mode.h"
#include "fuzz_node.h"
#include "support/conversion_fixture.h"
#include "support/directory_snapshot.h"

using namespace korvane;
using namespace korvane::fuzz;

namespace {

// The private nodelist the table walk leaves with that bound on a held
// segment; a walk that ends early gives a text no private nodelist can be.
std::string convertedWithBound(const std::string& list, std::size_t bound) {
  testing::ConversionFixture f;
  f.p.output.buffers.setSegmentBound(bound);
  f.setRow(1, "POINTS24");
  f.write("POINTS24.001", list);
  try {
    f.convert();
  } catch (const RunError& error) {
    return "\r(error " + std::to_string(error.number) + ")";
  } catch (const StopRun&) {
    return "\r(ended early)";
  }
  return f.exists("FDPOINT.PVT") ? f.output() : "\r(none)";
}

// The check of the row's list in the node directory the run left, the run
// having ended with exitCode.
void checkChecked(NodeRun& node, int exitCode) {
  const auto before = testing::directorySnapshot(node.tp.root.path());
  std::ostringstream out;
  std::ostringstream errors;
  const int checkExitCode = runCheck({"--check"}, node.tp.platform, out, errors);
  require(checkExitCode == 0 || checkExitCode == 1, "the check of a list that is there ends with 0 or 1",
          errors.str());
  require(testing::directorySnapshot(node.tp.root.path()) == before, "the check writes nothing", out.str());
  std::istringstream lines(out.str());
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    require(last.empty() || last.find(": 3D list, ") == std::string::npos, "the summary comes last", out.str());
    require(line.starts_with("POINTS24.001:"), "every line names the list", line);
    last = line;
  }
  require(last.starts_with("POINTS24.001: 3D list, ") || last.starts_with("POINTS24.001: 4D list, "),
          "a summary ends the check", out.str());
  // How the run ended, not what its log says: a list line may hold any text.
  const bool runEndedOnALine = exitCode == kIllegalFunctionCall;
  require(!runEndedOnALine || out.str().find("illegal function call\n") != std::string::npos,
          "the check names the line the run ended on", out.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list = bytesOf(data, size);
  NodeRun node(oneRowSettings());
  node.write("POINTS24.001", list);
  checkChecked(node, runChecked(node));
  if (node.exists("FDPOINT.PVT")) {
    const std::string nodelist = node.read("FDPOINT.PVT");
    if (node.read(kDefaultLogFile).find("really is 4D") == std::string::npos) {
      checkConverted(nodelist);
    } else {
      crlfLines(nodelist, "private nodelist lines end with CR LF");
    }
  }
  const std::string whole = convertedWithBound(list, std::numeric_limits<std::size_t>::max());
  require(convertedWithBound(list, 256) == whole, "segments written ahead in pieces give the same file", whole);
  return 0;
}
