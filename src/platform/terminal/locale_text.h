#pragma once

// Text for a terminal in the encoding its locale names: UTF-8 terminals get
// UTF-8, others (LANG=C, Latin-1) never see a UTF-8 byte.

#include <string>
#include <string_view>

namespace korvane {

// Takes LC_CTYPE from the environment (LC_ALL, LC_CTYPE, LANG) and tells
// whether it is UTF-8. A UTF-8 locale that is named but not installed here
// (en_US.UTF-8 on a machine with only C.UTF-8) still means a UTF-8 terminal:
// C.UTF-8 is taken instead.
bool useTerminalLocale();

// Code page 437 text in the encoding of the current LC_CTYPE. A character the
// encoding cannot hold becomes its nearest ASCII form (ß as "ss", a frame
// line as '-'), or '?' when it has none.
std::string cp437ToLocale(std::string_view cp437);

}  // namespace korvane
