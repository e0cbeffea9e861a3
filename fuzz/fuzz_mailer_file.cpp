// Arbitrary bytes as the text file that describes the mailer: refused with a
// line of the file and a reason, or read into a netmail and a nodelist
// directory on a drive, one to ten FidoNet addresses and a sysop name the
// configuration record can hold.

#include <regex>

#include "mailer/mailer_file.h"
#include "fuzz_node.h"

using namespace korvane;
using namespace korvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = bytesOf(data, size);
  testing::TestPlatform tp;
  MailerFile file;
  try {
    file = parseMailerFile(bytes, tp.files);
  } catch (const MailerFileFault& fault) {
    require(fault.line >= 1 && !fault.what.empty(), "a refusal names a line and a reason", bytes);
    return 0;
  }
  static const std::regex directory("[A-Z]:(\\\\[^\\\\]+)*");
  for (const std::string* path : {&file.netmailPath, &file.nodelistPath, &file.semaphorePath}) {
    require(std::regex_match(*path, directory), "directories are DOS paths on a drive", *path);
  }
  static const std::regex address("[0-9]+:[0-9]+/[0-9]+(\\.[1-9][0-9]*)?");
  require(!file.addresses.empty() && file.addresses.size() <= kMostAddresses, "one to ten addresses", bytes);
  for (const std::string& entry : file.addresses) require(std::regex_match(entry, address), "an address", entry);
  require(file.sysopName.size() <= kLongestSysopName, "a sysop name the record holds", file.sysopName);
  return 0;
}
