// Arbitrary bytes as the reference nodelist a rejected host is looked up in:
// the first line of the input is the host's phone, or its phone, a comma and
// the system name it gives instead of its address; the rest the nodelist.
// Whatever the lookup finds, the private nodelist holds only converted lines.

#include "fuzz_node.h"

using namespace korvane;
using namespace korvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = bytesOf(data, size);
  const std::size_t lineEnd = input.find('\n');
  std::string phone;
  std::string name;
  std::string* field = &phone;
  for (const char c : input.substr(0, std::min(lineEnd, std::size_t{80}))) {
    if (c == ',' && field == &phone) {
      field = &name;
    } else if (c != ',' && c != '\r' && c != '\x1A') {
      *field += c;
    }
  }
  // A name must not read as an address, or the host is not looked up.
  if (name.empty() || (name.front() >= '1' && name.front() <= '9')) name.insert(0, "Some_Box");
  const std::string nodelist = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);

  Settings settings = oneRowSettings();
  settings.nodelistLookup = "Y";
  NodeRun node(settings);
  node.write("POINTS24.001", "Host,20001," + name + ",Town,Sysop," + phone + ",9600,XA\r\n,1,P,T,S,1-2,300,V34\r\n" +
                                 "Host,20002,Other_Box,Town,Sysop,1,2400,\r\n,1,Q,T,S,1-3,300,\r\n");
  node.write("NODELIST.001", nodelist);
  runChecked(node);
  if (node.exists("FDPOINT.PVT")) checkConverted(node.read("FDPOINT.PVT"));
  return 0;
}
