// Arbitrary bytes as the configuration file. A record as the program writes
// it loads and saves back to the same 520 bytes: once through the settings
// alone, once through the file with loadConfiguration and saveConfiguration.
// A file cut short of the record is refused with error 62 and left as it was.

#include "core/log_file.h"
#include "core/trusted_config.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "fuzz_node.h"

using namespace korvane;
using namespace korvane::fuzz;

namespace {

std::string loadAndSave(testing::TestPlatform& tp) {
  Program p(tp.platform);
  p.run.configFile = "setup.kr";
  loadConfiguration(p, readConfigRecord(*openTrustedConfigFile(p, p.run.configFile)));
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
  if (stored.size() < kConfigRecordSize) {
    int refused = 0;
    try {
      loadAndSave(tp);
    } catch (const RunError& error) {
      refused = error.number;
    }
    require(refused == kInputPastEnd, "a short record is refused with error 62", stored);
    require(testing::readFile(tp.posixPath("setup.kr")) == stored, "a refused record is left as it was", stored);
    return 0;
  }
  const std::string once = loadAndSave(tp);
  // A longer file keeps its bytes past the record, as a positioned write leaves them.
  require(once.substr(0, kConfigRecordSize) == written, "the saved file holds the record", once);
  require(once.size() == std::max(stored.size(), kConfigRecordSize), "only the record is written", once);
  require(loadAndSave(tp) == once, "a saved file loads and saves back unchanged", once);
  return 0;
}
