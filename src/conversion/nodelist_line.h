#pragma once

// The reading of one reference nodelist line for a lookup, as pure functions
// over its text: the index of the phones and the plain scan its tests compare
// it with read lines through these.

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The fields of a nodelist line a lookup reads, counting the keyword field as
// the first; nothing past the sixth comma is read. Found in one pass.
struct LookupFields {
  std::string_view systemName;  // the third field; empty when the line has fewer than two commas
  std::string_view phone;       // the sixth field; empty when the line has fewer than five commas
};
LookupFields lookupFields(std::string_view line);

// A system name as names are compared: its ASCII letters upper-cased, its
// digits and bytes above 127 kept, everything else left out, so that
// "Ann_s_Box", "ANN'S-BOX" and "Ann's_Box." are one name ("ANNSBOX"). Empty
// for a name with none of them: such a name matches nothing.
std::string comparableName(std::string_view name);
// The same appended to text, for a caller that builds a key around it.
void appendComparableName(std::string& text, std::string_view name);

// Only a phone with a digit 1-9 names one system; "-Unpublished-", an empty
// field or a placeholder such as 00-00-000000 is shared by many.
bool lookupablePhone(std::string_view phone);

// Follows the Zone lines of a nodelist in file order: the reference zone's
// section is the lines before the first Zone line and those from each of its
// own Zone lines (a comma after the zone number: "Zone,<zone>,") up to the
// next Zone line. Other zones' sections are passed over. A zone number holds
// no comma: a zone with one has only the lines before the first Zone line.
class ZoneSection {
 public:
  explicit ZoneSection(std::string_view zone);
  // The next line in file order; true when it lies in the section.
  bool contains(std::string_view line);

 private:
  std::string zone_;
  bool inside_ = true;
};

// The zone number of a Zone line: the text between "Zone," and the next comma;
// nothing when no comma follows it.
std::optional<std::string_view> zoneNumberField(std::string_view zoneLine);

// Follows the lines that head a net: a Host line heads its net, a Region line
// the region's independent nodes (net = region number), the Zone line the
// zone's own nodes (net = zone number). With Host lines alone, the nodes after
// a Region line would get the net of the Host line before it, and the zone's
// own nodes no net at all (Boss,2:/60), boss lines the mailer cannot use.
// Nodes listed before any head line have no net, and so no address.
class NetTracker {
 public:
  // The next line of the section; true when it heads a net.
  bool follow(std::string_view line);
  // The net of the last line that headed one, upper-cased; empty before the
  // first.
  const std::string& net() const { return net_; }

 private:
  std::string net_;
};

// The address of a node line found by its phone, net and node as texts.
struct NodelistAddress {
  std::string net;
  std::string node;
};

// The node of a hit, whose net is the last head line's: 0 on a head line
// itself; on any other line it is taken from the ten characters after its
// first character, with the keyword and comma in front of the number removed.
// Nothing when they hold no digit 1-9 or no comma after it: a lookup that
// finds such a line ends with error 5.
std::optional<std::string_view> hitNode(std::string_view line, bool headsNet);

}  // namespace korvane
