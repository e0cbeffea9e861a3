/*
 * Opens a list or reference nodelist with a size limit, reads its lines while skipping over-long
 * ones with a "?" log line, and checks after reading that the file did not change meanwhile.
 */
#include "conversion/list_line_reader.h"

#include "core/log_file.h"

namespace korvane {

std::unique_ptr<File> openList(FileSystem& files, const std::string& fileName, OpenMode mode, Share share) {
  std::unique_ptr<File> file = files.open(fileName, mode, share, Access::Read);
  const std::int64_t size = file->size();
  // The size comes from the open file, so a sparse file is judged by its size too; a file of
  // exactly kLargestList bytes still opens.
  if (size > kLargestList) {
    throw RunError{kTooLarge, fileName,
                   std::to_string(size) + " bytes, more than the " + std::to_string(kLargestList) + " a list may have"};
  }
  return file;
}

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
