// Arbitrary bytes as a 3D list, converted by a whole run: the private
// nodelist holds only converted lines, unless the list showed itself to be
// 4D and was included instead (then its lines are still CR LF lines).

#include "fuzz_node.h"

using namespace korvane;
using namespace korvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NodeRun node(oneRowSettings());
  node.write("POINTS24.001", bytesOf(data, size));
  runChecked(node);
  if (!node.exists("FDPOINT.PVT")) return 0;
  const std::string nodelist = node.read("FDPOINT.PVT");
  if (node.read(kDefaultLogFile).find("really is 4D") == std::string::npos) {
    checkConverted(nodelist);
  } else {
    crlfLines(nodelist, "private nodelist lines end with CR LF");
  }
  return 0;
}
