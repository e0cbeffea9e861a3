#pragma once

#include "core/program.h"

namespace korvane {

// The faults of a list line that the conversion goes on after. Each is a log
// line with its error text and what it concerns (no netmail report: only a
// boss the lookup found is sent one); none ends the run.

// 200: the point line ends with its phone field; the point is left out. The
// line names the point's system name. errorNumber ends at 0.
void logPointWithoutPhoneComma(Program& p, const std::string& systemName);
// 201: the point line ends with its speed field; it is converted with empty
// flags. errorNumber stays 201, so that the run ends with a beep.
void logPointWithoutSpeedComma(Program& p);
// 249: the Host line's address had a zone prefix, which was removed; the line
// names the address field as read (with its prefix), which the parser has
// made the boss line ("," and the field) that the report names. errorNumber
// ends at 0.
void logZonePrefixRemoved(Program& p, const std::string& field);

}  // namespace korvane
