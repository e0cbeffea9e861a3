#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/nodelist_line.h"

namespace korvane {

// The phones of a reference nodelist, built in its one reading, so that a
// lookup is at most three searches of a hash table instead of a scan of the
// whole file. It answers exactly as a scan of the lines from the top does, for
// any zone: the file is split into the lines before its first Zone line, which
// belong to every zone's section, and the stretches each Zone line starts;
// within a stretch the nets are followed as the scan follows them (every Zone
// line heads its zone's net, so a stretch never inherits one from the stretch
// before it). For each stretch the lines a lookup can choose are kept, each
// with its address already worked out and its system name as comparableName
// gives it: the first line with a given lookupable phone and a known net,
// under the phone; of the later lines with that phone, the first of each name,
// under the phone, a comma and the name (a phone holds no comma). Most phones
// stand on one line: one entry each. The stretches' Zone lines are kept as
// lookupFields leaves them, to be matched against the zone in force at the
// lookup.
class NodelistIndex {
 public:
  // The next line in file order, as lookupFields keeps it; comments left out.
  void add(std::string_view line);
  // Of the lines of the zone's section whose phone field is the phone and
  // whose net is known, the first whose system name is the name (compared as
  // comparableName), else the first; error 5 when the chosen line's node
  // number cannot be read (readHitAddress).
  std::optional<NodelistAddress> find(std::string_view zone, std::string_view phone,
                                      std::string_view systemName) const;

 private:
  // A line kept under one key. The text of a kept line is its phone, a comma,
  // its comparable name, its net and its node, one after the other, in text_;
  // its key is the front of it.
  struct Entry {
    std::size_t offset;         // of the key in text_
    std::uint32_t keyLength;
    std::uint32_t addressAt;    // the net, after the key's offset
    std::uint32_t stretch;      // 0: before the first Zone line
    std::uint32_t next;         // the entry of the same key in the next stretch that has it
    std::uint8_t netLength;     // a net field is at most 5 characters, a node 9
    std::uint8_t nodeLength;    // kUnreadableNode: error 5 at a lookup that finds it
  };
  static constexpr std::uint8_t kUnreadableNode = 0xFF;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  std::string_view keyOf(const Entry& entry) const;
  // The slot that holds the first entry of the key, or the free slot where it goes.
  std::size_t slotOf(std::string_view key) const;
  // The comparable name of the entry's line.
  std::string_view nameOf(const Entry& entry) const;
  // Whether the stretch has an entry of the key already.
  bool stretchHas(std::string_view key, std::uint32_t stretch) const;
  // Links the entry at the end of the key's chain.
  void addEntry(std::string_view key, const Entry& entry);
  void grow();
  // The first entry of the key in the zone's section, with a name the first
  // whose line has that name; nothing when none.
  const Entry* firstInSection(std::string_view key, std::string_view ownZoneLine, std::string_view name = {}) const;
  bool inSection(std::uint32_t stretch, std::string_view ownZoneLine) const;

  std::string text_;
  std::vector<Entry> entries_;
  // Open addressing, linear probing: entry numbers of the first entry of each
  // key, kNone where free; never more than half full.
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(1024, kNone);
  std::size_t keys_ = 0;
  std::vector<std::size_t> zoneLineEnds_;  // the Zone lines of stretches 1, 2 ..., one after the other
  std::string zoneLines_;
  NetTracker nets_;
  std::string key_;  // the named key of the line being added
};

}  // namespace korvane
