#pragma once

#include <string>
#include <string_view>

namespace korvane {

// One parsed point line of a 3D list. The views point into the line (and the
// flags possibly into the boss's bossTail); flags are upper-cased when written.
struct PointFields {
  std::string_view pointNumber;
  std::string_view pointSystemName;
  std::string_view pointLocation;
  std::string_view pointSysop;
  std::string_view pointPhone;
  std::string_view pointSpeed;
  std::string_view pointFlags;
};

enum class NameChoice { Sysop, Location, SystemName };
enum class PhoneChoice {
  HideWhenEqual,       // Y: "-unpublished-" for the boss's phone
  PublishAll,          // A
  LeaveOutWhenEqual,   // S: a point with the boss's phone is not written
  HideAll,             // N
};

// The three independent choices a policyCode stands for.
struct PolicyTable {
  NameChoice name;
  PhoneChoice phone;
  bool flags;
};

// Units name source, tens phone policy, hundreds flags.
PolicyTable policyTableFor(int policyCode);

// Appends the private nodelist's point line and CR LF to out: the size is
// worked out once, then the pieces are copied into place. phoneEqual: the
// point's phone is the boss's. A point the policy leaves out never gets here.
void appendPointLine(std::string& out, const PolicyTable& table, const PointFields& point, bool phoneEqual);

}  // namespace korvane
