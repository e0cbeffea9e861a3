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
  std::uint32_t* link = &slots_[slotOf(phone)];
  const bool newPhone = *link == kNone;
  // Only the first line of a stretch counts; stretches come in file order, so
  // the chain's last entry is the only one that can be of this stretch.
  while (*link != kNone) {
    if (entries_[*link].stretch == stretch) return;
    link = &entries_[*link].next;
  }
  *link = static_cast<std::uint32_t>(entries_.size());
  Entry entry{text_.size(), stretch, static_cast<std::uint32_t>(phone.size()), kNone, 0, kUnreadableNode};
  text_ += phone;
  if (const auto address = readHitAddress(line, headsNet, nets_.net())) {
    text_ += address->net;
    text_ += address->node;
    entry.netLength = static_cast<std::uint8_t>(address->net.size());
    entry.nodeLength = static_cast<std::uint8_t>(address->node.size());
  }
  entries_.push_back(entry);
  if (newPhone && ++phones_ > slots_.size() / 2) grow();
}

std::optional<NodelistAddress> NodelistIndex::find(std::string_view zone, std::string_view phone) const {
  if (!lookupablePhone(phone)) return std::nullopt;
  const std::string ownZoneLine = "Zone," + std::string(zone) + ",";
  for (std::uint32_t at = slots_[slotOf(phone)]; at != kNone; at = entries_[at].next) {
    const Entry& entry = entries_[at];
    if (!inSection(entry.stretch, ownZoneLine)) continue;
    if (entry.nodeLength == kUnreadableNode) throw RunError{kIllegalFunctionCall};
    const std::string_view text(text_.data() + entry.offset + entry.phoneLength,
                                std::size_t{entry.netLength} + entry.nodeLength);
    return NodelistAddress{std::string(text.substr(0, entry.netLength)), std::string(text.substr(entry.netLength))};
  }
  return std::nullopt;
}

std::string_view NodelistIndex::phoneOf(const Entry& entry) const {
  return std::string_view(text_.data() + entry.offset, entry.phoneLength);
}

std::size_t NodelistIndex::slotOf(std::string_view phone) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>()(phone) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == kNone || phoneOf(entries_[slots_[slot]]) == phone) return slot;
  }
}

void NodelistIndex::grow() {
  std::vector<std::uint32_t> old(slots_.size() * 2, kNone);
  old.swap(slots_);
  for (const std::uint32_t first : old) {
    if (first != kNone) slots_[slotOf(phoneOf(entries_[first]))] = first;
  }
}

bool NodelistIndex::inSection(std::uint32_t stretch, std::string_view ownZoneLine) const {
  if (stretch == 0) return true;
  const std::size_t begin = stretch == 1 ? 0 : zoneLineEnds_[stretch - 2];
  return std::string_view(zoneLines_).substr(begin, zoneLineEnds_[stretch - 1] - begin).starts_with(ownZoneLine);
}

}  // namespace korvane
