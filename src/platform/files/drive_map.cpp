#include <stdexcept>

#include "platform/files/posix_directory.h"
#include "platform/files/drive_map.h"

namespace korvane {

namespace {

std::invalid_argument badDriveMap(const std::string& why) {
  return std::invalid_argument("KORVANE_DRIVES: " + why +
                               " (expected LETTER=/host/directory;..., e.g. C=/srv/fido;D=/mnt/d)");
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
    if (!drives.emplace(drive, normalPosixDirectory(directory)).second) {
      throw badDriveMap(std::string("drive ") + drive + ": is given twice");
    }
  }
  if (drives.empty()) throw badDriveMap("\"" + value + "\" names no drive");
  return drives;
}

}  // namespace korvane
