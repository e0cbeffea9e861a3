// Arbitrary bytes as the mailer's configuration file: it is read or refused
// with an error number, never changed, and the addresses read are FidoNet
// addresses, the first zone-0 one ending the table.

#include <regex>

#include "mailer/mailer_config.h"
#include "fuzz_node.h"

using namespace korvane;
using namespace korvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = bytesOf(data, size);
  testing::TestPlatform tp;
  testing::writeFile(tp.posixPath("FD/setup.fd"), bytes);
  Program p(tp.platform);
  p.run.mailerConfigFile = "C:\\FD\\setup.fd";
  p.run.mailerDrive = "C:";
  try {
    readMailerConfig(p);
  } catch (const RunError&) {
    require(testing::readFile(tp.posixPath("FD/setup.fd")) == bytes, "the mailer's file is never changed", bytes);
    return 0;
  }
  require(testing::readFile(tp.posixPath("FD/setup.fd")) == bytes, "the mailer's file is never changed", bytes);
  static const std::regex address("[0-9]+:[0-9]+/[0-9]+(\\.[1-9][0-9]*)?");
  bool ended = false;
  for (const std::string& entry : p.mailer.systemAddresses) {
    require(ended ? entry.empty() : std::regex_match(entry, address), "addresses up to the first zone 0", entry);
    ended = ended || entry.starts_with("0:");
  }
  require(p.mailer.mainAddress == p.mailer.systemAddresses[0], "the main address is the first", p.mailer.mainAddress);
  return 0;
}
