/*
 * Takes DOS path text apart into drive, rootedness and components, joins component lists while
 * resolving "." and "..", and cuts the directory prefix off a name. Both "\" and "/" separate
 * everywhere. Only ASCII a-z drive letters are folded to upper case.
 */
#include "platform/files/dos_path.h"

namespace korvane {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

DosPath parseDosPath(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') {
    const char letter = text[0];
    path.drive = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    text.remove_prefix(2);
  }
  path.rooted = !text.empty() && isSeparator(text[0]);
  std::size_t start = 0;
  // The <= takes the piece after the last separator too. Empty pieces from doubled or trailing
  // separators are skipped: "\a\\b\" gives a and b.
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    if (end > start) path.components.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

std::vector<std::string> appendComponents(std::vector<std::string> directory,
                                          const std::vector<std::string>& relative) {
  for (const std::string& component : relative) {
    if (component == ".") continue;
    if (component == "..") {
      if (!directory.empty()) directory.pop_back();
      continue;
    }
    directory.push_back(component);
  }
  return directory;
}

std::string_view directoryPart(std::string_view text) {
  const std::size_t separator = text.find_last_of("\\/");
  if (separator != std::string_view::npos) return text.substr(0, separator + 1);
  if (text.size() >= 2 && text[1] == ':') return text.substr(0, 2);
  return {};
}

}  // namespace korvane
