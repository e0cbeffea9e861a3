#include "conversion/nodelist_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/run_error.h"

namespace korvane {
namespace {

// A line as the written lookup keeps it: up to and including its sixth
// comma, the whole line when it has fewer. The index reads whole lines.
std::string_view firstSixFields(std::string_view line) {
  std::size_t end = 0;
  for (int comma = 0; comma < 6; ++comma) {
    const std::size_t at = line.find(',', end);
    if (at == std::string_view::npos) return line;
    end = at + 1;
  }
  return line.substr(0, end);
}

// The plain reference the index must agree with: the lines scanned from the
// top for every lookup, as the written lookup keeps them, the zone's section
// followed line by line; of the lines with the phone, the first with the name
// wins, else the first.
std::optional<NodelistAddress> scanForBoss(const std::vector<std::string>& lines, std::string_view zone,
                                           std::string_view phone, std::string_view systemName) {
  if (!lookupablePhone(phone)) return std::nullopt;
  const std::string name = comparableName(systemName);
  const auto readable = [](const std::optional<NodelistAddress>& address) {
    if (!address) throw RunError{5};
    return address;
  };
  ZoneSection section(zone);
  NetTracker nets;
  std::optional<std::optional<NodelistAddress>> first;  // the first line's address, if it has one
  for (const std::string& whole : lines) {
    const std::string_view line = firstSixFields(whole);
    if (!section.contains(line)) continue;
    const bool headsNet = nets.follow(line);
    const LookupFields fields = lookupFields(line);
    if (fields.phone != phone || nets.net().empty()) continue;
    std::optional<NodelistAddress> address;
    if (const auto node = hitNode(line, headsNet)) address = NodelistAddress{nets.net(), std::string(*node)};
    if (!name.empty() && comparableName(fields.systemName) == name) return readable(address);
    if (!first) first = address;
  }
  return first ? readable(*first) : std::nullopt;
}

// What a lookup gives, as one text: "net/node", "-" for nothing, or the error.
template <class Lookup>
std::string answer(Lookup lookup) {
  try {
    const auto found = lookup();
    return found ? found->net + "/" + found->node : "-";
  } catch (const RunError& error) {
    return "error " + std::to_string(error.number);
  }
}

// The lines as the lookup reads them: comments left out.
std::vector<std::string> kept(const std::vector<std::string>& nodelist) {
  std::vector<std::string> lines;
  for (const std::string& line : nodelist) {
    if (!line.empty() && line.front() == ';') continue;
    lines.push_back(line);
  }
  return lines;
}

// The index sized as the reader sizes it, from the bytes of the nodelist.
NodelistIndex indexOf(const std::vector<std::string>& lines) {
  std::int64_t bytes = 0;
  for (const std::string& line : lines) bytes += static_cast<std::int64_t>(line.size()) + 2;
  NodelistIndex index(bytes);
  for (const std::string& line : lines) index.add(line);
  return index;
}

// A nodelist without Zone lines: nodes before the first Host line have no net.
TEST(NodelistIndex, ASegmentWithoutZoneLines) {
  const NodelistIndex index = indexOf(kept({",1,No_Net_Yet,T,O,49-1-1,300,", "Host,246,Net,T,O,49-246-0,300,CM",
                                            ",1,No_Net_Yet_Twin,T,O,49-1-1,300,", "Pvt,12,Node,T,O,49-246-12,300,",
                                            ",13,Short,T,O,49-246-13", "Down,x,Name,T,O,49-5-5,300,"}));
  struct Case {
    const char* phone;
    const char* address;
  };
  const Case cases[] = {
      {"49-1-1", "246/1"},  // the first line has no net and so no address: passed over
      {"49-246-0", "246/0"},
      {"49-246-12", "246/12"},
      {"49-246-13", "246/13"},  // the phone as the last field
      {"49-5-5", "error 5"},    // found, but its window holds no node number
      {"49-246", "-"},
      {"-Unpublished-", "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answer([&] { return index.find("2", c.phone, ""); }), c.address) << c.phone;
  }
}

// More phones than the table starts with room for: it grows, and every phone
// is still found, in each zone at its own address.
TEST(NodelistIndex, ManyPhones) {
  std::vector<std::string> nodelist;
  for (const char* head : {"Zone,2,Europe,T,O,2-0,", "Host,246,Net,T,O,49-0,", "Zone,3,Africa,T,O,3-0,"}) {
    nodelist.push_back(head);
    for (int node = 1; node <= 3000; ++node)
      nodelist.push_back("," + std::to_string(node) + ",N,T,O,49-" + std::to_string(node) + ",300,");
  }
  const std::vector<std::string> lines = kept(nodelist);
  const NodelistIndex index = indexOf(lines);
  for (int node = 1; node <= 3000; ++node) {
    const std::string phone = "49-" + std::to_string(node);
    EXPECT_EQ(answer([&] { return index.find("2", phone, "N"); }), "2/" + std::to_string(node)) << phone;
    EXPECT_EQ(answer([&] { return index.find("3", phone, "N"); }), "3/" + std::to_string(node)) << phone;
  }
  EXPECT_EQ(answer([&] { return index.find("2", "49-3001", "N"); }), "-");
}

// A planted nodelist: one phone on every Zone line, zones repeated, and the
// same phone on nodes of every few stretches under names that repeat. Each
// zone's section is many stretches, each with the phone: the index still
// answers as the scan does.
TEST(NodelistIndex, OnePhoneOnEveryZoneLine) {
  const std::string phone = "49-1-1";
  const std::vector<std::string> zones = {"1", "2", "3", "2", "22"};
  std::vector<std::string> nodelist = {",1,Before,T,O," + phone + ",300,"};  // no net yet: passed over
  for (int stretch = 0; stretch < 3000; ++stretch) {
    const std::string number = std::to_string(stretch);
    nodelist.push_back("Zone," + zones[stretch % zones.size()] + ",Zone_" + number + ",T,O," + phone + ",300,");
    if (stretch % 7 == 3) {
      nodelist.push_back("Host," + number + ",Net_" + number + ",T,O,49-2-" + number + ",300,");
      nodelist.push_back("," + number + ",Name_" + std::to_string(stretch % 5) + ",T,O," + phone + ",300,");
    }
  }
  nodelist.push_back("Zone,2");  // a Zone line without a comma after its number heads no zone's section
  nodelist.push_back(",1,Last,T,O," + phone + ",300,");
  const std::vector<std::string> lines = kept(nodelist);
  const NodelistIndex index = indexOf(lines);
  for (const char* zone : {"1", "2", "3", "22", "4", "2,Zone_1"}) {
    for (const char* name : {"", "Zone_0", "Zone_2999", "Zone_1", "Zone_3", "Name_3", "name-4", "Net_1234", "Last",
                             "Before", "Nobody"}) {
      EXPECT_EQ(answer([&] { return index.find(zone, phone, name); }),
                answer([&] { return scanForBoss(lines, zone, phone, name); }))
          << "zone " << zone << " name " << name;
    }
  }
  // The name reaches past the first stretches of the zone to a node of a later one.
  EXPECT_EQ(answer([&] { return index.find("2", phone, ""); }), "2/0");
  EXPECT_EQ(answer([&] { return index.find("2", phone, "Name_3"); }), "3/3");
  EXPECT_EQ(answer([&] { return index.find("22", phone, "Name_4"); }), "24/24");
}

// Random nodelists built from the pieces the rules turn on: Zone lines of
// several zones (repeated, odd and look-alike ones), Region and Host lines
// with odd nets, nodes before the first head line, repeated and shared phones,
// system names alike but for case and punctuation, names that compare as
// nothing, node windows with and without a number, short lines, comments.
// Every zone, phone and name is looked up in both; they must agree line for
// line.
TEST(NodelistIndex, AgreesWithTheScanOnGeneratedNodelists) {
  const std::vector<std::string> zones = {"1", "2", "3", "22", "", "2,Europe"};
  const std::vector<std::string> phones = {"49-1-1",        "49-1-2", "1-2-3", "149-1-1", "49-1-1,x",
                                           "-Unpublished-", "00-0-0", "",      "7"};
  const std::vector<std::string> names = {"Ann's_Box", "ANN_S-BOX", "Bob",      "bob.",     "Bo_b",
                                          "_",         "",          "\x84rger", "\x84RGER", "\x94rger"};
  const std::vector<std::string> zoneLines = {"Zone,1,America,T,O,", "Zone,2,Europe,T,O,", "Zone,3,Africa,T,O,",
                                              "Zone,22,Twenty_Two,T,O,", "Zone,,Empty,T,O,", "Zone2,x,T,O,",
                                              "Zone,2", "Zone,3,Zone,2,T,O,"};
  // Each followed by a name and ",T,O,".
  const std::vector<std::string> heads = {"Host,246,", "Host,,", "Host,abc,", "Region,24,", "Host,123456,",
                                          "Hosts,9,"};
  const std::vector<std::string> nodes = {",1,", ",9999999,", "Pvt,12,", "Hub,100,", "Down,x,", ",,",
                                          "Hold,0000000005,", ",abcdefghij5,"};
  std::mt19937 random(20240613);
  const auto pick = [&](const std::vector<std::string>& items) { return items[random() % items.size()]; };
  std::size_t hits = 0, errors = 0, decidedByName = 0;
  for (int list = 0; list < 400; ++list) {
    std::vector<std::string> nodelist;
    const int length = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) {
      const auto kind = random() % 20;
      const std::string phone = pick(phones);
      const std::string tail = random() % 4 == 0 ? "" : ",9600,CM";
      if (kind == 0) {
        nodelist.push_back(pick(zoneLines) + phone + tail);
      } else if (kind < 3) {
        nodelist.push_back(pick(heads) + pick(names) + ",T,O," + phone + tail);
      } else if (kind == 3) {
        nodelist.push_back(random() % 2 ? ";S comment," + phone : "");
      } else if (kind == 4) {
        nodelist.push_back(",5,Short," + phone);  // the phone as the fourth field
      } else {
        nodelist.push_back(pick(nodes) + pick(names) + ",T,O," + phone + tail);
      }
    }
    const std::vector<std::string> lines = kept(nodelist);
    const NodelistIndex index = indexOf(lines);
    for (const std::string& zone : zones) {
      for (const std::string& phone : phones) {
        const std::string first = answer([&] { return scanForBoss(lines, zone, phone, ""); });
        for (const std::string& name : names) {
          const std::string expected = answer([&] { return scanForBoss(lines, zone, phone, name); });
          EXPECT_EQ(answer([&] { return index.find(zone, phone, name); }), expected)
              << "zone " << zone << " phone " << phone << " name " << name;
          hits += expected.find('/') != std::string::npos;
          errors += expected.starts_with("error");
          decidedByName += expected != first;
        }
      }
    }
  }
  // The generated lists reach both outcomes a lookup can have besides
  // nothing, and names that choose another line than the first.
  EXPECT_GT(hits, 8000u);
  EXPECT_GT(errors, 800u);
  EXPECT_GT(decidedByName, 1000u);
}

}  // namespace
}  // namespace korvane
