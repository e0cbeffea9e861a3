#include "errors/netmail_report.h"

#include "screen/status_line.h"

namespace korvane {

namespace {

// The text up to and including the first ":"; empty when there is none.
std::string_view zonePart(std::string_view address) {
  const auto colon = address.find(':');
  return colon == std::string_view::npos ? std::string_view() : address.substr(0, colon + 1);
}

// The sender is the first own address in the receiver's zone; without one the
// sender chosen before stays.
void chooseSender(Program& p, std::string_view receiverAddress) {
  const std::string_view zone = zonePart(receiverAddress);
  if (zone.empty()) return;
  for (const std::string& own : p.mailer.systemAddresses) {
    if (zonePart(own) == zone) {
      p.mailer.mainAddress = own;
      return;
    }
  }
}

}  // namespace

void reportSegmentError(Program& p) {
  if (!p.conversion.lookupHit) return;
  const std::string& bossLine = p.output.bossLine;
  const auto comma = bossLine.find(',');
  const std::string receiverAddress = comma == std::string::npos ? bossLine : bossLine.substr(comma + 1);
  chooseSender(p, receiverAddress);
  showCentredStatus(p.platform.console, "Error at " + receiverAddress, 14);
}

}  // namespace korvane
