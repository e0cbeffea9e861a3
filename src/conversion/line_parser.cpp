#include "conversion/line_parser.h"

#include <algorithm>

#include "conversion/current_row.h"
#include "conversion/line_fields.h"
#include "conversion/nodelist_lookup.h"
#include "conversion/nodelist_writer.h"
#include "conversion/policies.h"
#include "errors/list_warnings.h"
#include "screen/primitives.h"
#include "util/text.h"
#include "util/path_helpers.h"

namespace korvane {

namespace {

// A boss address as the mailer files it: net/node, two numbers of 16 bits.
// Anything else (a name that starts with a digit, "7Hills_Net", an IP address,
// a typo such as "24x0/3") would become a boss line the mailer reads as some
// other boss, hiding that boss's real points.
bool isNetNode(std::string_view address) {
  const auto number = [](std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535;
  };
  const std::size_t slash = address.find('/');
  return slash != std::string_view::npos && number(address.substr(0, slash)) && number(address.substr(slash + 1));
}

// Removes zone prefixes of one, two and three characters from the address,
// each removal reported as error 249 (logged with the field as read, and
// reported to the boss the field names).
void removeZonePrefix(Program& p, std::string_view& rest, const std::string& field) {
  for (std::size_t colon = 1; colon <= 3; ++colon) {
    while (rest.size() > colon && rest[colon] == ':') {
      rest.remove_prefix(colon + 1);
      p.output.bossLine = "," + field;
      logZonePrefixRemoved(p, field);
    }
  }
}

}  // namespace

void handleZoneLine(Program& p, std::string_view line) {
  std::string_view rest = line;
  dropFirstField(rest);
  const std::string head = upperCase(rest.substr(0, 4));
  const std::string_view zone = takeViewField(head);
  PointlistEntry& row = currentRow(p);
  if (!row.referenceZone.empty()) row.referenceZone = zone;
  printAt(p.platform.console, 14, 37, alignRight(row.referenceZone, 3), 11);
}

void handleHostLine(Program& p, std::string_view line, ListReading& reading) {
  handleHostLine(p, line, commasOf(line), reading, 0);
}

void handleHostLine(Program& p, std::string_view line, const LineCommas& found, ListReading& reading,
                    std::int64_t lineNumber) {
  HostContext& host = p.host;
  if (p.output.buffers.segmentSize() > kSegmentThreshold) moveSegment(p);
  host.skipPoints = false;

  // "Host", the net's number, the address (or a name), system name, location,
  // sysop, phone, speed and flags. The fields are found by the line's first
  // seven commas: dropping k fields from the front leaves the text after the
  // k-th comma, or after the last one of a line with fewer.
  const std::size_t* const comma = found.at;
  const std::size_t commas = found.count;
  const auto afterFields = [&](std::size_t k) {
    const std::size_t n = std::min(k, commas);
    return n == 0 ? line : line.substr(comma[n - 1] + 1);
  };
  // The field after the k-th comma up to the next one (there is one).
  const auto field = [&](std::size_t k) { return line.substr(comma[k - 1] + 1, comma[k] - comma[k - 1] - 1); };

  std::string_view rest = afterFields(2);
  const auto slash = std::find(rest.begin(), rest.end(), '/');
  const std::string_view net = slash == rest.end() ? "000" : rest.substr(0, static_cast<std::size_t>(slash - rest.begin()));
  host.netToShow = net;

  if (commas > 5) {
    host.bossPhone = field(5);
  } else if (const std::string_view tail = afterFields(5); !tail.empty() && isDigitOneToNine(tail.front())) {
    host.bossPhone = tail;
  }
  // With flags off only the speed is kept; a Host line that ends with its
  // speed has nothing to cut.
  host.bossTail = p.settings.includeFlags == "N" && commas > 6 ? field(6) : afterFields(6);

  removeZonePrefix(p, rest, std::string(commas > 2 ? field(2) : rest));
  // An address reading Down, Hold or Pvt is rejected like any name and marks
  // no later boss line: to the mailer "_downBoss," is no boss line, and the
  // points of every later boss of the run would be lost.
  host.bossAddress = takeViewField(rest);

  // The net starts with a digit 1-9 (net 0 is no boss's net), and only a
  // net/node is an address; everything else is handled as a name.
  if (host.bossAddress.empty() || !isDigitOneToNine(host.bossAddress.front()) || !isNetNode(host.bossAddress)) {
    host.skipPoints = true;
    checkRejectedHost(p, line, rest, reading, lineNumber);
    return;
  }
  p.output.bossLine = "Boss," + currentRow(p).referenceZone + ":" + host.bossAddress;
  startSegment(p);
}

void showHostNet(Program& p) {
  std::optional<std::string>& net = p.host.netToShow;
  if (!net) return;
  redrawAt(p.platform.console, 14, 52, alignRight(*net, 5), 11);
  net.reset();
}

void convertPointLine(Program& p, const PublicationPolicy& policy, std::string_view line) {
  convertPointLine(p, policy, line, commasOf(line));
}

void convertPointLine(Program& p, const PublicationPolicy& policy, std::string_view line, const LineCommas& found) {
  // The first field (empty, or Pvt, Hold ...) is dropped; then number, system
  // name, location, sysop, phone, speed, and the flags up to the end.
  PointLine point{line, {}};
  std::size_t* const comma = point.comma;
  const std::size_t commas = found.count;
  std::copy(found.at, found.at + commas, comma);
  if (commas < 5) {
    throw RunError{.number = kIllegalFunctionCall,
                   .malformed = std::to_string(commas + 1) + " fields, a point line needs 6 up to its phone"};
  }
  if (commas == 5) {
    logPointWithoutPhoneComma(p, std::string(line.substr(comma[1] + 1, comma[2] - comma[1] - 1)));
    return;
  }
  const bool phoneEqual = sameField(line.substr(comma[4] + 1, comma[5] - comma[4] - 1), p.host.bossPhone);
  if (leavesOut(policy, phoneEqual)) return;
  if (commas == 6) {
    // Converted with empty flags once the error is logged.
    logPointWithoutSpeedComma(p);
    comma[6] = line.size();
  }
  appendPointLine(p.output.buffers.segmentEnd(), policy, point, phoneEqual, p.host.bossTail);
}

}  // namespace korvane
