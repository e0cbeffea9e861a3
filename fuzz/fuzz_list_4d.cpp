// Arbitrary bytes as a 4D list, included by a whole run: behind its header
// the private nodelist holds exactly the lines a plain reading of the list
// copies (lines end at CR LF, LF or CR, the text at a Ctrl-Z; lines shorter
// than 4 characters, comments, indented lines and lines over 64 KiB are left
// out).

#include "fuzz_node.h"

using namespace korvane;
using namespace korvane::fuzz;

namespace {

std::string copiedLines(const std::string& list) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < list.size() && list[i] != '\x1A'; ++i) {
    const char c = list[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < list.size() && list[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  std::string copied;
  for (const std::string& l : lines) {
    if (l.size() < 4 || l.size() > kLongestLine || l[0] == ';' || l[0] == ' ') continue;
    copied += l + "\r\n";
  }
  return copied;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list = bytesOf(data, size);
  NodeRun node(oneRowSettings("FOUR", "4"));
  node.write("FOUR.001", list);
  runChecked(node);
  if (list.empty()) {
    require(!node.exists("FDPOINT.PVT"), "an empty 4D list adds nothing", list);
    return 0;
  }
  const std::string nodelist = node.read("FDPOINT.PVT");
  const std::string rule = ";" + std::string(78, '#') + "\r\n;FOUR.001, included by ";
  require(nodelist.starts_with(rule), "the include starts with its header", nodelist);
  const std::size_t body = nodelist.find("\r\n;\r\n", rule.size());
  require(body != std::string::npos, "the header has three lines", nodelist);
  require(nodelist.substr(body + 5) == copiedLines(list), "the copied lines are the list's", nodelist);
  return 0;
}
