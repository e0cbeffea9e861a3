#include "conversion/list_line_reader.h"

#include "core/log_file.h"

namespace korvane {

namespace {

LineRead readNaming(Program& p, File& file, const std::string& fileName, std::string& line) {
  try {
    return file.readLine(line);
  } catch (const RunError&) {
    p.run.currentFileName = fileName;  // not the file some step named last
    throw;
  }
}

}  // namespace

void requireUnchanged(Program& p, File& list, const std::string& fileName) {
  p.run.currentFileName = fileName;
  if (list.changedSinceOpen()) throw RunError{kChangedWhileRead};
}

bool readListLine(Program& p, File& file, const std::string& fileName, std::string& line) {
  for (;;) {
    switch (readNaming(p, file, fileName, line)) {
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
