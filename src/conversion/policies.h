#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/program.h"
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

// The publication policy: what of a point the private nodelist publishes,
// three independent choices set by letters of the configuration record.
struct PublicationPolicy {
  NameChoice name;
  PhoneChoice phone;
  bool flags;
};

// The policy code of the record's letters, compared exactly: units the name
// source (T 1, S 2, else 0), tens the phone policy (A 1, S 2, N 3, else 0),
// hundreds the flags (Y 1, else 0).
int policyCode(const Settings& settings);
// The choices a policy code stands for.
PublicationPolicy publicationPolicy(int policyCode);
PublicationPolicy publicationPolicy(const Settings& settings);
// The text of the log's policy line for one of the 24 policy codes (begins
// with two blanks; codes 20-22 and 120-122 hold a line break and 12 blanks).
std::string policyText(int policyCode);
// A point whose phone is the boss's is left out under the phone policy "S".
inline bool leavesOut(const PublicationPolicy& policy, bool phoneEqual) {
  return phoneEqual && policy.phone == PhoneChoice::LeaveOutWhenEqual;
}

// Appends the private nodelist's point line and CR LF to out:
// ",number,name,location,sysop,phone,speed,flags". phoneEqual: the point's
// phone is the boss's, and it takes the boss's flags (bossTail after its
// first comma, or bossTail whole when it has none). Fields that stand side by
// side in the line go over as one copy. A point the policy leaves out never
// gets here.
void appendPointLine(TextBuffer& out, const PublicationPolicy& policy, const PointLine& point, bool phoneEqual,
                     std::string_view bossTail);

}  // namespace korvane
