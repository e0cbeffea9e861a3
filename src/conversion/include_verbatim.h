#pragma once

#include <string_view>

#include "conversion/guarded_open.h"
#include "core/program.h"

namespace korvane {

// Copies the row's list (already in "Boss," form) into the private nodelist
// behind a three-line comment header, leaving out comment, blank, indented
// and too short lines. An empty list adds nothing, not even the header. The
// include arms no handler of its own: the walk's phase says what its opens'
// failures do.
void includeVerbatim(Program& p, WalkPhase phase);
// Whether a line of a 4D list is copied: 4 characters or more, not a comment
// and not indented.
bool includedLine(std::string_view line);

}  // namespace korvane
