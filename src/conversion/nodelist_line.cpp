#include "conversion/nodelist_line.h"

#include <algorithm>
#include <array>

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

}  // namespace

LookupFields lookupFields(std::string_view line) {
  std::size_t commas[6];
  const std::size_t found = findCommas(line, commas, 6);
  // The field after the given comma (1 for the first), up to the next comma
  // or the end of the line.
  const auto fieldAfter = [&](std::size_t comma) {
    const std::size_t begin = commas[comma - 1] + 1;
    return line.substr(begin, (comma < found ? commas[comma] : line.size()) - begin);
  };
  return {found >= 2 ? fieldAfter(2) : std::string_view(), found >= 5 ? fieldAfter(5) : std::string_view()};
}

std::string comparableName(std::string_view name) {
  std::string comparable;
  appendComparableName(comparable, name);
  return comparable;
}

void appendComparableName(std::string& text, std::string_view name) {
  // Every nodelist line's name passes through here: each byte is looked up
  // and written in place, the written one kept or not without a branch.
  static constexpr auto kComparable = [] {
    std::array<char, 256> table{};  // 0: left out
    for (int byte = 0; byte < 256; ++byte) {
      if (byte >= 'a' && byte <= 'z') {
        table[byte] = static_cast<char>(byte - 'a' + 'A');
      } else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte > 127) {
        table[byte] = static_cast<char>(byte);
      }
    }
    return table;
  }();
  const std::size_t start = text.size();
  text.resize(start + name.size());
  char* out = text.data() + start;
  for (const char c : name) {
    const char comparable = kComparable[static_cast<unsigned char>(c)];
    *out = comparable;
    out += comparable != 0;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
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
  net_ = upperCase(beforeComma(line.substr(keyword + 1, 5)));
  return true;
}

std::optional<std::string_view> hitNode(std::string_view line, bool headsNet) {
  if (headsNet) return "0";
  std::string_view window = line.substr(std::min<std::size_t>(1, line.size()), 10);
  while (!window.empty() && !isDigitOneToNine(window.front())) window.remove_prefix(1);
  const auto comma = commaIn(window);
  if (comma == std::string_view::npos) return std::nullopt;
  return window.substr(0, comma);
}

}  // namespace korvane
