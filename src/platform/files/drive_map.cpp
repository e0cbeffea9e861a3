#include <cctype>
#include <stdexcept>

#include "platform/files/posix_directory.h"
#include "platform/files/drive_map.h"

namespace korvane {

namespace {

std::invalid_argument badDriveMap(const std::string& why) {
  return std::invalid_argument("KORVANE_DRIVES: " + why +
                               " (expected LETTER=/host/directory;..., e.g. C=/srv/fido;D=/mnt/d)");
}

// Where in a directory a comma is followed by a drive letter and "=" (the
// next drive, given after a comma); npos when nowhere.
std::size_t separatorComma(const std::string& directory) {
  for (std::size_t at = directory.find(','); at != std::string::npos; at = directory.find(',', at + 1)) {
    if (at + 2 < directory.size() && std::isalpha(static_cast<unsigned char>(directory[at + 1])) &&
        directory[at + 2] == '=') {
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

DriveMap parseDriveMap(const std::string& value) {
  if (value.empty()) return {{'C', "/"}};
  DriveMap drives;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    const std::string entry = value.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;  // "C=/a;" and "C=/a;;D=/b" are fine
    const char letter = entry[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (entry.size() < 2 || !isLetter || entry[1] != '=') {
      throw badDriveMap("\"" + entry + "\" is not a drive letter, \"=\" and a directory");
    }
    const char drive = static_cast<char>(letter & ~0x20);
    const std::string directory = entry.substr(2);
    if (directory.empty() || directory[0] != '/') {
      throw badDriveMap(std::string("drive ") + drive + ": needs an absolute host directory, not \"" +
                        directory + "\"");
    }
    // "C=/srv/fido,D=/mnt/d": a comma where the semicolon belongs would
    // make one drive of a directory nobody has.
    if (const std::size_t comma = separatorComma(directory); comma != std::string::npos) {
      throw badDriveMap(std::string("drive ") + drive + ": \"" + directory + "\" holds \"" +
                        directory.substr(comma, 3) + "\"; drives are separated by \";\", not \",\"");
    }
    if (!drives.emplace(drive, normalPosixDirectory(directory)).second) {
      throw badDriveMap(std::string("drive ") + drive + ": is given twice");
    }
  }
  if (drives.empty()) throw badDriveMap("\"" + value + "\" names no drive");
  return drives;
}

}  // namespace korvane
