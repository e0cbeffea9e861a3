#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/line_fields.h"
#include "conversion/list_reading.h"
#include "conversion/policies.h"
#include "core/program.h"

namespace korvane {

// A Zone line: its zone number replaces the row's reference zone (when that
// is set at all).
void handleZoneLine(Program& p, std::string_view line);
// A Host line: the previous segment moves on, the host context is taken from
// the line, and the host is accepted (a new segment under its boss line) or
// rejected (handed to the reference nodelist lookup of the reading).
// commas: the line's, when they were found as it was cut; lineNumber: its
// number in the list, for the report on a rejected host (0: not counted).
void handleHostLine(Program& p, std::string_view line, const LineCommas& commas, ListReading& reading,
                    std::int64_t lineNumber);
void handleHostLine(Program& p, std::string_view line, ListReading& reading);
// The net of the last Host line on the screen, when it is not there yet: the
// reader shows it with its progress, not at every Host line.
void showHostNet(Program& p);
// A point line under the list's policy: its private nodelist line and CR LF
// are appended to segmentBuffer, or nothing when the point is left out or the
// line is faulty.
void convertPointLine(Program& p, const PublicationPolicy& policy, std::string_view line, const LineCommas& commas);
void convertPointLine(Program& p, const PublicationPolicy& policy, std::string_view line);

}  // namespace korvane
