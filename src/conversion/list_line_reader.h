#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/program.h"
#include "platform/files/file_system.h"

namespace korvane {

// No pointlist or nodelist comes near this size (a whole world nodelist is a
// few MB): a larger file is damage, or one planted to keep the mailer paused
// while it is read.
inline constexpr std::int64_t kLargestList = 256 * 1024 * 1024;

// Opens a list or reference nodelist for reading; one larger than largest is
// refused before a byte of it is read (error 14, its size in the detail),
// judged by the open file itself, not by its name.
std::unique_ptr<File> openList(FileSystem& files, const std::string& fileName, OpenMode mode, Share share);

// The next line of a 4D list or a reference nodelist opened for Input; false
// at its end. A line longer than kLongestLine is skipped with a log line that
// names the file: no list or nodelist line is that long, and a piece of it
// would be copied or matched as if it were a line.
bool readListLine(Program& p, File& file, const std::string& fileName, std::string& line);

// At the end of reading a list: a list that another program changed while it
// was read (a transfer still writing it) would give a private nodelist that
// holds part of it, so the run ends with error 12, naming the list.
void requireUnchanged(File& list, const std::string& fileName);

}  // namespace korvane
