#include "conversion/policies.h"

namespace korvane {

PolicyTable policyTableFor(int policyCode) {
  static constexpr NameChoice kNames[] = {NameChoice::Sysop, NameChoice::Location,
                                          NameChoice::SystemName};
  static constexpr PhoneChoice kPhones[] = {PhoneChoice::HideWhenEqual, PhoneChoice::PublishAll,
                                            PhoneChoice::LeaveOutWhenEqual, PhoneChoice::HideAll};
  return {kNames[policyCode % 10], kPhones[policyCode / 10 % 10], policyCode >= 100};
}

namespace {

void appendUpper(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += text;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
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

void buildPointLine(const PolicyTable& table, const PointFields& point, bool phoneEqual,
                    std::string& converted) {
  converted.clear();
  if (table.phone == PhoneChoice::LeaveOutWhenEqual && phoneEqual) return;
  converted += ',';
  converted += point.pointNumber;
  converted += ',';
  converted += nameField(table.name, point);
  converted += ',';
  converted += point.pointLocation;
  converted += ',';
  converted += point.pointSysop;
  converted += ',';
  converted += phoneHidden(table.phone, phoneEqual) ? std::string_view("-unpublished-")
                                                    : point.pointPhone;
  converted += ',';
  converted += point.pointSpeed;
  converted += ',';
  if (table.flags) appendUpper(converted, point.pointFlags);
}

}  // namespace korvane
