#include "conversion/nodelist_index.h"

#include <functional>

#include "platform/run_error.h"

namespace korvane {

void NodelistIndex::add(std::string_view line) {
  if (line.starts_with("Zone,")) {
    zoneLines_ += line;
    zoneLineEnds_.push_back(zoneLines_.size());
  }
  const bool headsNet = nets_.follow(line);
  const std::string_view phone = phoneField(line);
  if (nets_.net().empty() || !lookupablePhone(phone)) return;

  const auto stretch = static_cast<std::uint32_t>(zoneLineEnds_.size());
  key_.assign(phone);
  key_ += ',';
  appendComparableName(key_, systemNameField(line));
  const std::string_view phoneKey = std::string_view(key_).substr(0, phone.size());
  // The first line with the phone answers for its name too; a later one is
  // kept under its name when it is the first of that name. A name that
  // compares as nothing matches nothing: no key of its own.
  const bool keepPhone = !stretchHas(phoneKey, stretch);
  const bool keepName = !keepPhone && key_.size() > phone.size() + 1 && !stretchHas(key_, stretch);
  if (!keepPhone && !keepName) return;

  const std::string_view key = keepPhone ? phoneKey : std::string_view(key_);
  Entry entry{text_.size(), static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(key_.size()),
              stretch, kNone, 0, kUnreadableNode};
  text_ += key_;
  if (const auto address = readHitAddress(line, headsNet, nets_.net())) {
    text_ += address->net;
    text_ += address->node;
    entry.netLength = static_cast<std::uint8_t>(address->net.size());
    entry.nodeLength = static_cast<std::uint8_t>(address->node.size());
  }
  addEntry(key, entry);
}

std::optional<NodelistAddress> NodelistIndex::find(std::string_view zone, std::string_view phone,
                                                   std::string_view systemName) const {
  // No line's phone field holds a comma; a phone with one would read as a named key.
  if (!lookupablePhone(phone) || phone.find(',') != std::string_view::npos) return std::nullopt;
  const std::string ownZoneLine = "Zone," + std::string(zone) + ",";
  const Entry* chosen = firstInSection(phone, ownZoneLine);
  if (chosen == nullptr) return std::nullopt;
  if (const std::string name = comparableName(systemName); !name.empty()) {
    // The first line of the name is the first of a stretch or a later one;
    // a stretch's first line comes before its later ones.
    const Entry* first = firstInSection(phone, ownZoneLine, name);
    const Entry* later = firstInSection(std::string(phone) + "," + name, ownZoneLine);
    if (first != nullptr && (later == nullptr || first->stretch <= later->stretch)) {
      chosen = first;
    } else if (later != nullptr) {
      chosen = later;
    }
  }
  if (chosen->nodeLength == kUnreadableNode) throw RunError{kIllegalFunctionCall};
  const std::string_view address(text_.data() + chosen->offset + chosen->addressAt,
                                 std::size_t{chosen->netLength} + chosen->nodeLength);
  return NodelistAddress{std::string(address.substr(0, chosen->netLength)),
                         std::string(address.substr(chosen->netLength))};
}

std::string_view NodelistIndex::keyOf(const Entry& entry) const {
  return std::string_view(text_.data() + entry.offset, entry.keyLength);
}

std::size_t NodelistIndex::slotOf(std::string_view key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>()(key) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == kNone || keyOf(entries_[slots_[slot]]) == key) return slot;
  }
}

std::string_view NodelistIndex::nameOf(const Entry& entry) const {
  const std::string_view text(text_.data() + entry.offset, entry.addressAt);
  return text.substr(text.find(',') + 1);
}

bool NodelistIndex::stretchHas(std::string_view key, std::uint32_t stretch) const {
  std::uint32_t at = slots_[slotOf(key)];
  if (at == kNone) return false;
  // Stretches come in file order, so the chain's last entry is the only one
  // that can be of this stretch.
  while (entries_[at].next != kNone) at = entries_[at].next;
  return entries_[at].stretch == stretch;
}

void NodelistIndex::addEntry(std::string_view key, const Entry& entry) {
  std::uint32_t* link = &slots_[slotOf(key)];
  const bool newKey = *link == kNone;
  while (*link != kNone) link = &entries_[*link].next;
  *link = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(entry);
  if (newKey && ++keys_ > slots_.size() / 2) grow();
}

void NodelistIndex::grow() {
  std::vector<std::uint32_t> old(slots_.size() * 2, kNone);
  old.swap(slots_);
  for (const std::uint32_t first : old) {
    if (first != kNone) slots_[slotOf(keyOf(entries_[first]))] = first;
  }
}

const NodelistIndex::Entry* NodelistIndex::firstInSection(std::string_view key, std::string_view ownZoneLine,
                                                          std::string_view name) const {
  for (std::uint32_t at = slots_[slotOf(key)]; at != kNone; at = entries_[at].next) {
    const Entry& entry = entries_[at];
    if (inSection(entry.stretch, ownZoneLine) && (name.empty() || nameOf(entry) == name)) return &entry;
  }
  return nullptr;
}

bool NodelistIndex::inSection(std::uint32_t stretch, std::string_view ownZoneLine) const {
  if (stretch == 0) return true;
  const std::size_t begin = stretch == 1 ? 0 : zoneLineEnds_[stretch - 2];
  return std::string_view(zoneLines_).substr(begin, zoneLineEnds_[stretch - 1] - begin).starts_with(ownZoneLine);
}

}  // namespace korvane
