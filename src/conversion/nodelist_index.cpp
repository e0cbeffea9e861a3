#include "conversion/nodelist_index.h"

#include <algorithm>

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
  const auto address = readHitAddress(line, headsNet, nets_.net());
  Entry entry{text_.size(), static_cast<std::uint32_t>(zoneLineEnds_.size()),
              static_cast<std::uint32_t>(phone.size()), 0, kUnreadableNode};
  text_ += phone;
  if (address) {
    text_ += address->net;
    text_ += address->node;
    entry.netLength = static_cast<std::uint8_t>(address->net.size());
    entry.nodeLength = static_cast<std::uint8_t>(address->node.size());
  }
  entries_.push_back(entry);
}

void NodelistIndex::finish() {
  const auto byPhone = [this](const Entry& a, const Entry& b) { return phoneOf(a) < phoneOf(b); };
  // Stable: within a phone the entries stay in file order, stretch by stretch,
  // so the first of a stretch is the one kept.
  std::stable_sort(entries_.begin(), entries_.end(), byPhone);
  const auto sameStretch = [this](const Entry& a, const Entry& b) {
    return a.stretch == b.stretch && phoneOf(a) == phoneOf(b);
  };
  entries_.erase(std::unique(entries_.begin(), entries_.end(), sameStretch), entries_.end());
  entries_.shrink_to_fit();
}

std::optional<NodelistAddress> NodelistIndex::find(std::string_view zone, std::string_view phone) const {
  if (!lookupablePhone(phone)) return std::nullopt;
  const std::string ownZoneLine = "Zone," + std::string(zone) + ",";
  const auto first = std::lower_bound(entries_.begin(), entries_.end(), phone,
                                      [this](const Entry& entry, std::string_view p) { return phoneOf(entry) < p; });
  for (auto entry = first; entry != entries_.end() && phoneOf(*entry) == phone; ++entry) {
    if (!inSection(entry->stretch, ownZoneLine)) continue;
    if (entry->nodeLength == kUnreadableNode) throw RunError{5};
    const std::string_view text(text_.data() + entry->offset + entry->phoneLength,
                                std::size_t{entry->netLength} + entry->nodeLength);
    return NodelistAddress{std::string(text.substr(0, entry->netLength)), std::string(text.substr(entry->netLength))};
  }
  return std::nullopt;
}

std::string_view NodelistIndex::phoneOf(const Entry& entry) const {
  return std::string_view(text_.data() + entry.offset, entry.phoneLength);
}

bool NodelistIndex::inSection(std::uint32_t stretch, std::string_view ownZoneLine) const {
  if (stretch == 0) return true;
  const std::size_t begin = stretch == 1 ? 0 : zoneLineEnds_[stretch - 2];
  return std::string_view(zoneLines_).substr(begin, zoneLineEnds_[stretch - 1] - begin).starts_with(ownZoneLine);
}

}  // namespace korvane
