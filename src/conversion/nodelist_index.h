#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/nodelist_line.h"

namespace korvane {

// The phones of a reference nodelist, built in its one reading, so that a
// lookup is one search of a hash table instead of a scan of the whole file.
// It answers exactly as a scan of the lines from the top does, for any zone:
// the file is split into the lines before its first Zone line, which belong to
// every zone's section, and the stretches each Zone line starts; within a
// stretch the nets are followed as the scan follows them (every Zone line
// heads its zone's net, so a stretch never inherits one from the stretch
// before it). For each stretch only the first line with a given lookupable
// phone and a known net is kept, with its address already worked out; the
// stretches' Zone lines are kept as lookupFields leaves them, to be matched
// against the zone in force at the lookup.
class NodelistIndex {
 public:
  // The next line in file order, as lookupFields keeps it; comments left out.
  void add(std::string_view line);
  // The first line of the zone's section whose phone field is the phone and
  // whose net is known; error 5 when that line's node number cannot be read
  // (readHitAddress).
  std::optional<NodelistAddress> find(std::string_view zone, std::string_view phone) const;

 private:
  struct Entry {
    std::size_t offset;         // the phone, the net and the node, one after the other, in text_
    std::uint32_t stretch;      // 0: before the first Zone line
    std::uint32_t phoneLength;
    std::uint32_t next;         // the entry of the same phone in the next stretch that has it
    std::uint8_t netLength;     // a net field is at most 5 characters, a node 9
    std::uint8_t nodeLength;    // kUnreadableNode: error 5 at a lookup that finds it
  };
  static constexpr std::uint8_t kUnreadableNode = 0xFF;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  std::string_view phoneOf(const Entry& entry) const;
  // The slot that holds the first entry of the phone, or the free slot where it goes.
  std::size_t slotOf(std::string_view phone) const;
  void grow();
  bool inSection(std::uint32_t stretch, std::string_view ownZoneLine) const;

  std::string text_;
  std::vector<Entry> entries_;
  // Open addressing, linear probing: entry numbers of the first entry of each
  // phone, kNone where free; never more than half full.
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(1024, kNone);
  std::size_t phones_ = 0;
  std::vector<std::size_t> zoneLineEnds_;  // the Zone lines of stretches 1, 2 ..., one after the other
  std::string zoneLines_;
  NetTracker nets_;
};

}  // namespace korvane
