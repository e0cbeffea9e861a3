#pragma once

#include <string>
#include <vector>

namespace korvane {

// What the arguments ask for before the switches of the command line's text
// are read.
enum class Request { Run, Version, Check, Refused };

// Long options are whole arguments: --help (the help screen, as /H), --version
// (alone, as -v and -V), --check and --nodelist (with --check). Any other
// argument that begins with "--", and a version request or --nodelist out of
// place, is refused: a mistyped long option must never start a conversion,
// which pauses the mailer and may send netmail. The DOS-style switches keep
// their rule (found anywhere in the text, in any case).
Request requestOf(const std::vector<std::string>& arguments);

// The arguments refused, for the line that says so.
std::string refusedArguments(const std::vector<std::string>& arguments);

inline constexpr char kUsage[] =
    "usage: korvane [/C] [/EACH] [/SHELL] | /SETUP | /H | --help | -v | --version | "
    "--check [--nodelist NODELIST] [POINTLIST ...]";

}  // namespace korvane
