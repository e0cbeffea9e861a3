#include "conversion/policies.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace korvane {

PolicyTable policyTableFor(int policyCode) {
  static constexpr NameChoice kNames[] = {NameChoice::Sysop, NameChoice::Location,
                                          NameChoice::SystemName};
  static constexpr PhoneChoice kPhones[] = {PhoneChoice::HideWhenEqual, PhoneChoice::PublishAll,
                                            PhoneChoice::LeaveOutWhenEqual, PhoneChoice::HideAll};
  return {kNames[policyCode % 10], kPhones[policyCode / 10 % 10], policyCode >= 100};
}

namespace {

// Flags are upper-cased eight bytes at a time: in each byte below 128 that
// lies from 'a' to 'z' (found from its low seven bits without a carry into
// the next byte) the 0x20 bit is cleared; other bytes stay as they are.
void upperCaseAscii(char* text, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    const std::uint64_t low7 = word & ~kHighBits;
    const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
    word ^= (fromA & ~pastZ & ~word & kHighBits) >> 2;
    std::memcpy(text + i, &word, 8);
  }
  for (; i < size; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
}

std::string_view nameField(NameChoice choice, const PointFields& point) {
  switch (choice) {
    case NameChoice::Location:
      return point.pointLocation;
    case NameChoice::SystemName:
      return point.pointSystemName;
    case NameChoice::Sysop:
      break;
  }
  return point.pointSysop;
}

bool phoneHidden(PhoneChoice choice, bool phoneEqual) {
  return choice == PhoneChoice::HideAll || (choice == PhoneChoice::HideWhenEqual && phoneEqual);
}

}  // namespace

void appendPointLine(std::string& out, const PolicyTable& table, const PointFields& point, bool phoneEqual) {
  const std::string_view name = nameField(table.name, point);
  const std::string_view phone = phoneHidden(table.phone, phoneEqual) ? std::string_view("-unpublished-")
                                                                      : point.pointPhone;
  const std::string_view flags = table.flags ? point.pointFlags : std::string_view();
  const std::string_view pieces[] = {point.pointNumber, name, point.pointLocation, point.pointSysop,
                                     phone, point.pointSpeed, flags};
  // A comma before each piece, CR LF after the last.
  std::size_t size = std::size(pieces) + 2;
  for (const std::string_view piece : pieces) size += piece.size();
  const std::size_t start = out.size();
  out.resize(start + size);
  char* at = out.data() + start;
  for (const std::string_view piece : pieces) {
    *at++ = ',';
    at = std::copy(piece.begin(), piece.end(), at);
  }
  upperCaseAscii(at - flags.size(), flags.size());
  at[0] = '\r';
  at[1] = '\n';
}

}  // namespace korvane
