#include "conversion/nodelist_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include "platform/files/file_system.h"
#include "platform/run_error.h"

namespace korvane {

namespace {

// A nodelist line with a phone is some 70 bytes, and its kept text about
// half of that; real nodelists hold many comments and unpublished phones
// besides. Room taken but never filled costs address space, not memory.
constexpr std::int64_t kBytesPerKeptLine = 64;
constexpr std::size_t kTextPerKeptLine = 40;
constexpr std::size_t kFewestSlots = 1024;
constexpr std::uint64_t kFree = 0xFFFFFFFF;  // no entry, no tag

// A key, its comma and the name it is kept with never reach 64 KiB.
static_assert(kLongestLine - 4 <= 0xFFFF);

std::uint64_t freshSeed() {
  std::random_device source;
  return (std::uint64_t{source()} << 32) ^ source();
}

}  // namespace

NodelistIndex::NodelistIndex(std::int64_t nodelistBytes)
    : hash_{freshSeed()}, zoneGroups_(0, hash_) {
  const auto lines = static_cast<std::size_t>(std::max<std::int64_t>(nodelistBytes, 0) / kBytesPerKeptLine);
  entries_.reserve(lines);
  text_.reserve(lines * kTextPerKeptLine);
  slots_.assign(std::bit_ceil(std::max(kFewestSlots, lines / 3 * 4)), kFree);
}

void NodelistIndex::add(std::string_view line) {
  if (line.starts_with("Zone,")) enterZone(line);
  const bool headsNet = nets_.follow(line);
  const LookupFields fields = lookupFields(line);
  if (group_ == kNoSection || nets_.net().empty() || !lookupablePhone(fields.phone)) return;

  // The text is built where it is kept, and taken back when the line is not.
  const std::size_t offset = text_.size();
  text_ += fields.phone;
  text_ += ',';
  appendComparableName(text_, fields.systemName);
  const std::string_view named(text_.data() + offset, text_.size() - offset);
  const std::string_view phone = named.substr(0, fields.phone.size());
  const std::string_view name = named.substr(phone.size() + 1);
  // The first line with the phone answers for its name too; a later one is
  // kept under its name when it is the first of that name. A name that
  // compares as nothing matches nothing: no key of its own.
  std::uint64_t hash = hashOf(group_, phone);
  std::size_t slot = slotOf(hash, group_, phone);
  std::string_view key = phone;
  if (entryAt(slot) != kNone && !name.empty() && nameOf(entries_[entryAt(slot)]) != name) {
    hash = hashOf(group_, named);
    slot = slotOf(hash, group_, named);
    key = named;
  }
  if (entryAt(slot) != kNone) {
    text_.resize(offset);
    return;
  }

  Entry entry{static_cast<std::uint32_t>(offset), group_, static_cast<std::uint16_t>(key.size()),
              static_cast<std::uint16_t>(named.size()), 0, kUnreadableNode};
  if (const std::optional<std::string_view> node = hitNode(line, headsNet)) {
    text_ += nets_.net();
    text_ += *node;
    entry.netLength = static_cast<std::uint8_t>(nets_.net().size());
    entry.nodeLength = static_cast<std::uint8_t>(node->size());
  }
  addEntry(slot, hash, entry);
}

std::optional<NodelistAddress> NodelistIndex::find(std::string_view zone, std::string_view phone,
                                                   std::string_view systemName) const {
  // No line's phone field holds a comma; a phone with one would read as a named key.
  if (!lookupablePhone(phone) || phone.find(',') != std::string_view::npos) return std::nullopt;
  // The lines before the first Zone line come before any zone's stretches.
  // A zone number holds no comma, so a zone with one has no stretches.
  const auto zoneGroup = zoneGroups_.find(std::string(zone));
  const std::uint32_t groups[] = {kBeforeZones, zoneGroup == zoneGroups_.end() ? kNoSection : zoneGroup->second};
  const Entry* chosen = nullptr;
  for (const std::uint32_t group : groups) {
    if (chosen == nullptr && group != kNoSection) chosen = entryOf(group, phone);
  }
  if (chosen == nullptr) return std::nullopt;
  if (const std::string name = comparableName(systemName); !name.empty()) {
    for (const std::uint32_t group : groups) {
      if (const Entry* named = group == kNoSection ? nullptr : namedIn(group, phone, name)) {
        chosen = named;
        break;
      }
    }
  }
  if (chosen->nodeLength == kUnreadableNode) throw RunError{kIllegalFunctionCall};
  const std::string_view address(text_.data() + chosen->offset + chosen->nameEnd,
                                 std::size_t{chosen->netLength} + chosen->nodeLength);
  return NodelistAddress{std::string(address.substr(0, chosen->netLength)),
                         std::string(address.substr(chosen->netLength))};
}

std::string_view NodelistIndex::keyOf(const Entry& entry) const {
  return std::string_view(text_.data() + entry.offset, entry.keyLength);
}

std::string_view NodelistIndex::nameOf(const Entry& entry) const {
  const std::string_view text(text_.data() + entry.offset, entry.nameEnd);
  return text.substr(text.find(',') + 1);
}

std::size_t NodelistIndex::KeyHash::operator()(std::string_view key) const {
  // Eight bytes at a time; each step is one-to-one, so two keys of a length
  // collide only as the seed makes them.
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15;
  std::uint64_t hash = seed ^ key.size();
  const auto mix = [&](std::uint64_t word) {
    hash = (hash ^ word) * kOdd;
    hash ^= hash >> 32;
  };
  for (; key.size() >= 8; key.remove_prefix(8)) {
    std::uint64_t word;
    std::memcpy(&word, key.data(), 8);
    mix(word);
  }
  std::uint64_t rest = 0;
  if (!key.empty()) std::memcpy(&rest, key.data(), key.size());
  mix(rest);
  return hash;
}

std::uint64_t NodelistIndex::hashOf(std::uint32_t group, std::string_view key) const {
  // One key in many groups (one phone on every Zone line) spreads over
  // distinct slots.
  return hash_(key) + group * std::uint64_t{0x9E3779B97F4A7C15};
}

std::size_t NodelistIndex::slotOf(std::uint64_t hash, std::uint32_t group, std::string_view key) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash >> 32;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t at = entryAt(slot);
    if (at == kNone) return slot;
    if (slots_[slot] >> 32 == tag && entries_[at].group == group && keyOf(entries_[at]) == key) return slot;
  }
}

const NodelistIndex::Entry* NodelistIndex::entryOf(std::uint32_t group, std::string_view key) const {
  const std::uint32_t at = entryAt(slotOf(hashOf(group, key), group, key));
  return at == kNone ? nullptr : &entries_[at];
}

const NodelistIndex::Entry* NodelistIndex::namedIn(std::uint32_t group, std::string_view phone,
                                                   std::string_view name) const {
  // The group's first line with the phone comes before its later ones.
  const Entry* first = entryOf(group, phone);
  if (first == nullptr || nameOf(*first) == name) return first;
  return entryOf(group, std::string(phone) + "," + std::string(name));
}

void NodelistIndex::enterZone(std::string_view zoneLine) {
  const std::optional<std::string_view> zone = zoneNumberField(zoneLine);
  if (!zone) {
    group_ = kNoSection;
    return;
  }
  const auto next = static_cast<std::uint32_t>(zoneGroups_.size() + 1);
  group_ = zoneGroups_.try_emplace(std::string(*zone), next).first->second;
}

void NodelistIndex::addEntry(std::size_t slot, std::uint64_t hash, const Entry& entry) {
  slots_[slot] = (hash >> 32 << 32) | entries_.size();
  entries_.push_back(entry);
  if (entries_.size() > slots_.size() / 4 * 3) grow();
}

void NodelistIndex::grow() {
  slots_.assign(slots_.size() * 2, kFree);
  for (std::size_t at = 0; at < entries_.size(); ++at) {
    const Entry& entry = entries_[at];
    const std::uint64_t hash = hashOf(entry.group, keyOf(entry));
    slots_[slotOf(hash, entry.group, keyOf(entry))] = (hash >> 32 << 32) | at;
  }
}

}  // namespace korvane
