#pragma once

#include "core/program.h"

namespace korvane {

// Copies the row's list (already in "Boss," form) into the private nodelist
// behind a three-line comment header, leaving out comment, blank, indented
// and too short lines. An empty list adds nothing, not even the header.
void includeVerbatim(Program& p);

}  // namespace korvane
