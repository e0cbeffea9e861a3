/*
 * Applies DOS name rules on a POSIX host. Stored names lose trailing points and blanks and the
 * blanks before the extension. Comparison folds only ASCII letters. Search patterns match through
 * a linear glob, plus the DOS rule that "NAME.*" also finds a bare "NAME". foldCase is shared by
 * comparison and matching, so both treat case alike and leave every byte above 'z' as it is.
 */
#include "platform/files/dos_name.h"

namespace korvane {

namespace {

char foldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Iterative glob match with backtracking to the last "*" only, so a long
// pattern cannot take exponential time.
bool globMatches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  // The last "*" met, in the pattern and in the name; npos means no star yet, so a mismatch is
  // final.
  std::size_t starPattern = std::string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string_view withoutTrailing(std::string_view text, std::string_view characters) {
  const std::size_t last = text.find_last_not_of(characters);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace

std::string dosStoredName(std::string_view name) {
  // kept has no trailing points or blanks: "NAME ." gives "NAME". A name of only points and blanks
  // leaves kept empty and comes back unchanged.
  const std::string_view kept = withoutTrailing(name, ". ");
  if (kept.empty() || name == "." || name == "..") return std::string(name);
  const std::size_t point = kept.find('.');
  // Blanks before the point are base padding: "NAME .TXT" gives base "NAME", then ".TXT" is
  // appended.
  const std::string_view base = withoutTrailing(kept.substr(0, point), " ");
  if (point == std::string_view::npos) return std::string(base);
  return std::string(base) + std::string(kept.substr(point));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  if (globMatches(pattern, name)) return true;
  // DOS reads "NAME.*" as "NAME with any extension, or none".
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         globMatches(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace korvane
