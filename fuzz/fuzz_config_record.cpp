// Arbitrary bytes as the configuration file. A record as the program writes
// it loads and saves back to the same 520 bytes: once through the settings
// alone, once through the file with loadConfiguration and saveConfiguration.

#include "core/log_file.h"
#include "fuzz_node.h"

using namespace korvane;
using namespace korvane::fuzz;

namespace {

std::string loadAndSave(testing::TestPlatform& tp) {
  Program p(tp.platform);
  p.run.configFile = "setup.kr";
  loadConfiguration(p);
  closeLog(p);  // the record may name setup.kr itself as the log
  saveConfiguration(p);
  return testing::readFile(tp.posixPath("setup.kr"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stored = bytesOf(data, size);
  const auto resaved = [](std::string_view record) {
    Settings settings;
    applyConfigRecord(settings, record, "C:\\");
    return buildConfigRecord(settings);
  };
  const std::string written = resaved(stored);
  require(written.size() == kConfigRecordSize, "a record is 520 bytes", written);
  require(resaved(written) == written, "a written record loads and saves back unchanged", written);

  testing::TestPlatform tp;
  testing::writeFile(tp.posixPath("setup.kr"), stored);
  const std::string once = loadAndSave(tp);
  // A longer file keeps its bytes past the record, as a positioned write leaves them.
  require(once.substr(0, kConfigRecordSize) == written, "the saved file holds the record", once);
  require(once.size() == std::max(stored.size(), kConfigRecordSize), "only the record is written", once);
  require(loadAndSave(tp) == once, "a saved file loads and saves back unchanged", once);
  return 0;
}
