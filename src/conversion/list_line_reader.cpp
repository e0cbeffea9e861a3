#include "conversion/list_line_reader.h"

#include "core/log_file.h"

namespace korvane {

void requireUnchanged(File& list, const std::string& fileName) {
  if (list.changedSinceOpen()) throw RunError{kChangedWhileRead, fileName};
}

bool readListLine(Program& p, File& file, const std::string& fileName, std::string& line) {
  for (;;) {
    switch (file.readLine(line)) {
      case LineRead::End:
        return false;
      case LineRead::Whole:
        return true;
      case LineRead::Cut:
        logMark(p, '?', "line longer than " + std::to_string(kLongestLine) + " characters skipped in " + fileName);
        break;
    }
  }
}

}  // namespace korvane
