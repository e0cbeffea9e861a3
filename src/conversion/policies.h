#pragma once

#include <cstddef>
#include <string_view>

#include "util/text_buffer.h"

namespace korvane {

// A point line of a 3D list cut at its commas: comma[0] ends the first field
// (empty, or Pvt, Hold ...), comma[1] to comma[5] end number, system name,
// location, sysop and phone, and comma[6] ends the speed (the line's size
// when the speed is its last field); the flags are the rest of the line.
struct PointLine {
  std::string_view line;
  std::size_t comma[7];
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

// Appends the private nodelist's point line and CR LF to out:
// ",number,name,location,sysop,phone,speed,flags". phoneEqual: the point's
// phone is the boss's, and it takes the boss's flags (bossTail after its
// first comma, or bossTail whole when it has none). Fields that stand side by
// side in the line go over as one copy. A point the policy leaves out never
// gets here.
void appendPointLine(TextBuffer& out, const PolicyTable& table, const PointLine& point, bool phoneEqual,
                     std::string_view bossTail);

}  // namespace korvane
