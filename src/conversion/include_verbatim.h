#pragma once

#include <string_view>

#include "core/program.h"

namespace korvane {

// Copies the row's list (already in "Boss," form) into the private nodelist
// behind a three-line comment header, leaving out comment, blank, indented
// and too short lines. An empty list adds nothing, not even the header.
void includeVerbatim(Program& p);
// Whether a line of a 4D list is copied: 4 characters or more, not a comment
// and not indented.
bool includedLine(std::string_view line);

}  // namespace korvane
