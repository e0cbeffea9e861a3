#include "conversion/nodelist_line.h"

#include <algorithm>

#include "conversion/line_fields.h"
#include "util/text.h"

namespace korvane {

namespace {

// The length of the keyword of a line that heads a net; 0 for any other line.
std::size_t netHeadKeyword(std::string_view line) {
  // Most lines are plain node lines: one look at the first byte passes them.
  if (line.empty() || (line[0] != 'H' && line[0] != 'R' && line[0] != 'Z')) return 0;
  for (const std::string_view keyword : {"Host", "Region", "Zone"}) {
    if (line.starts_with(keyword) && line.substr(keyword.size()).starts_with(',')) return keyword.size();
  }
  return 0;
}

// The field'th field, the keyword field the first; empty when the line has
// fewer fields.
std::string_view nthField(std::string_view line, int field) {
  for (; field > 1; --field) {
    const auto comma = commaIn(line);
    if (comma == std::string_view::npos) return {};
    line.remove_prefix(comma + 1);
  }
  return beforeComma(line);
}

}  // namespace

std::string_view lookupFields(std::string_view line) {
  std::size_t kept = 0;
  for (int commas = 0; commas < 6; ++commas) {
    const auto comma = commaIn(line.substr(kept));
    if (comma == std::string_view::npos) return line;
    kept += comma + 1;
  }
  return line.substr(0, kept);
}

std::string_view phoneField(std::string_view line) { return nthField(line, 6); }

std::string_view systemNameField(std::string_view line) { return nthField(line, 3); }

std::string comparableName(std::string_view name) {
  std::string comparable;
  appendComparableName(comparable, name);
  return comparable;
}

void appendComparableName(std::string& text, std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') {
      text += static_cast<char>(byte - 'a' + 'A');
    } else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte > 127) {
      text += c;
    }
  }
}

bool lookupablePhone(std::string_view phone) {
  return std::any_of(phone.begin(), phone.end(), isDigitOneToNine);
}

ZoneSection::ZoneSection(std::string_view zone) : zone_(zone) {}

bool ZoneSection::contains(std::string_view line) {
  if (line.starts_with("Zone,")) inside_ = zoneNumberField(line) == zone_;
  return inside_;
}

std::optional<std::string_view> zoneNumberField(std::string_view zoneLine) {
  const std::string_view rest = zoneLine.substr(5);
  const auto comma = commaIn(rest);
  if (comma == std::string_view::npos) return std::nullopt;
  return rest.substr(0, comma);
}

bool NetTracker::follow(std::string_view line) {
  const std::size_t keyword = netHeadKeyword(line);
  if (keyword == 0) return false;
  net_ = beforeComma(line.substr(keyword + 1, 5));
  return true;
}

std::optional<NodelistAddress> readHitAddress(std::string_view line, bool headsNet, const std::string& net) {
  if (headsNet) return NodelistAddress{upperCase(net), "0"};
  std::string_view window = line.substr(std::min<std::size_t>(1, line.size()), 10);
  while (!window.empty() && !isDigitOneToNine(window.front())) window.remove_prefix(1);
  const auto comma = commaIn(window);
  if (comma == std::string_view::npos) return std::nullopt;
  return NodelistAddress{upperCase(net), std::string(window.substr(0, comma))};
}

}  // namespace korvane
