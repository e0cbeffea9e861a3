#include "conversion/policies.h"

#include <algorithm>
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
  for (char* flag = at - flags.size(); flag < at; ++flag) {
    if (*flag >= 'a' && *flag <= 'z') *flag = static_cast<char>(*flag - 'a' + 'A');
  }
  at[0] = '\r';
  at[1] = '\n';
}

}  // namespace korvane
