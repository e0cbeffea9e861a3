#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conversion/nodelist_line.h"

namespace korvane {

// The phones of a reference nodelist, built in its one reading, so that a
// lookup is at most six searches of a hash table instead of a scan of the
// whole file. It answers exactly as a scan of the lines from the top does, for
// any zone: a zone's section is the lines before the first Zone line, which
// belong to every zone's section, and the stretches of the Zone lines of that
// zone, in file order; within a stretch the nets are followed as the scan
// follows them (every Zone line heads its zone's net, so a stretch never
// inherits one from the stretch before it). The lines are kept by group: the
// lines before the first Zone line, and the stretches of each zone number
// together. Of each group the lines a lookup can choose are kept, each with
// its address already worked out and its system name as comparableName gives
// it: the first line with a given lookupable phone and a known net, under the
// phone; of the later lines with that phone, the first of each other name,
// under the phone, a comma and the name (a phone holds no comma). Most phones
// stand on one line: one entry each.
//
// Adding a line costs the same whatever the lines before it share (one phone
// on every Zone line of a planted nodelist, say): a key is found in the hash
// table, never by walking what the lines before it added.
class NodelistIndex {
 public:
  // Room for the lines of a nodelist of that many bytes, taken before it is
  // read: a table grown as it fills is copied at every growth and touches
  // fresh memory each time.
  explicit NodelistIndex(std::int64_t nodelistBytes);

  // The next line in file order (at most kLongestLine characters); comments
  // left out. Nothing past its sixth comma is read.
  void add(std::string_view line);
  // Of the lines of the zone's section whose phone field is the phone and
  // whose net is known, the first whose system name is the name (compared as
  // comparableName), else the first; error 5 when the chosen line's node
  // number cannot be read (hitNode).
  std::optional<NodelistAddress> find(std::string_view zone, std::string_view phone,
                                      std::string_view systemName) const;

 private:
  // A line kept under one key. The text of a kept line is its phone, a comma,
  // its comparable name, its net and its node, one after the other, in text_;
  // its key is the front of it: the phone, or the phone, the comma and the
  // name. A line holds no more than kLongestLine characters, five commas
  // among them, so the key and the name fit in 16 bits; a nodelist holds no
  // more than kLargestList bytes, so its kept text is far below 4 GB.
  struct Entry {
    std::uint32_t offset;     // of the text in text_
    std::uint32_t group;      // kBeforeZones, or the zone's group
    std::uint16_t keyLength;
    std::uint16_t nameEnd;    // the end of the name: the net follows
    std::uint8_t netLength;   // a net field is at most 5 characters, a node 9
    std::uint8_t nodeLength;  // kUnreadableNode: error 5 at a lookup that finds it
  };
  // The hash of a key, seeded afresh for each index: lines planted to fall
  // on one slot would make every addition walk past all of them, and no one
  // can plant them without knowing the seed.
  struct KeyHash {
    std::uint64_t seed;
    std::size_t operator()(std::string_view key) const;
  };
  static constexpr std::uint8_t kUnreadableNode = 0xFF;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  static constexpr std::uint32_t kBeforeZones = 0;
  // The group of a Zone line without a comma after its zone number: its
  // stretch lies in no zone's section.
  static constexpr std::uint32_t kNoSection = 0xFFFFFFFF;

  std::string_view keyOf(const Entry& entry) const;
  std::string_view nameOf(const Entry& entry) const;
  // The hash of the key in the group: its low bits choose the first slot to
  // look at, its high half tags the slot, so that a slot of another key is
  // passed over without reading that key.
  std::uint64_t hashOf(std::uint32_t group, std::string_view key) const;
  // The slot that holds the entry of the key in the group, or the free slot
  // where it goes.
  std::size_t slotOf(std::uint64_t hash, std::uint32_t group, std::string_view key) const;
  std::uint32_t entryAt(std::size_t slot) const { return static_cast<std::uint32_t>(slots_[slot]); }
  const Entry* entryOf(std::uint32_t group, std::string_view key) const;
  // Of the group's lines with the phone, the first with the name; nothing
  // when none has it.
  const Entry* namedIn(std::uint32_t group, std::string_view phone, std::string_view name) const;
  void enterZone(std::string_view zoneLine);
  void addEntry(std::size_t slot, std::uint64_t hash, const Entry& entry);
  void grow();

  std::string text_;
  std::vector<Entry> entries_;
  // Open addressing, linear probing: the entry of each key in the low half,
  // kNone where free, the tag of its hash in the high half; never more than
  // three quarters full.
  std::vector<std::uint64_t> slots_;
  KeyHash hash_;
  // The groups of the zone numbers, from 1 in the order of their first Zone line.
  std::unordered_map<std::string, std::uint32_t, KeyHash> zoneGroups_;
  std::uint32_t group_ = kBeforeZones;  // of the line being added
  NetTracker nets_;
};

}  // namespace korvane
