#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The name as DOS stores it, base and extension padded with blanks: so
// "NAME ", "NAME." and "NAME .TXT" are NAME and NAME.TXT. "." and "..", and
// names of nothing but points and blanks, stay as given.
std::string dosStoredName(std::string_view name);

// Names compare as DOS compares them: ASCII letters without regard to case,
// every other byte as it is.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// True when the name holds "*" or "?".
bool hasWildcard(std::string_view name);

// A DOS search pattern against one directory entry, case ignored: "*" stands
// for any run of characters, "?" for exactly one, and a pattern ending in ".*"
// also matches the name without any extension ("NAME.*" finds "NAME").
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace korvane
