#pragma once

// What the node's netmail reports remember from one run to the next: the last
// MSGID serial used, so that no two messages of the node share one, and which
// wrong Host lines were reported for which version of their list, so that a
// boss is told once, not every night until the list is fixed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/clock.h"

namespace korvane {

// A wrong Host line reported: the list's name and version, the line (by its
// hash) and the day the boss was told.
struct ReportedHostLine {
  std::string listFile;
  FileVersion version;
  std::uint64_t hostLine = 0;  // hostLineHash of the line
  DateTime toldOn;             // the day; the time stays 0
};

struct NetmailMemory {
  std::optional<std::uint32_t> lastSerial;
  std::vector<ReportedHostLine> reported;
};

// The most entries kept, the newest; a real node reports a handful a year.
inline constexpr std::size_t kMostReported = 1000;
// An entry told more days ago than this is forgotten.
inline constexpr int kDaysRemembered = 365;

// The serial a new message gets: the clock's where it is above the last one
// used, else the last one plus one. Without a last one (no memory, or one of
// the highest serial) the clock's.
std::uint32_t nextSerial(std::uint32_t clockSerial, std::optional<std::uint32_t> lastSerial);

std::uint64_t hostLineHash(std::string_view hostLine);

// The entry for this Host line of this version of the list; nothing when the
// line was not reported for it.
const ReportedHostLine* findReported(const NetmailMemory& memory, std::string_view listFile,
                                     const FileVersion& version, std::string_view hostLine);

// Forgets what no longer matters on the day today: entries told more than
// kDaysRemembered days ago, those of another version of a list named
// listFile (the list read now), those whose list present() no longer finds,
// and all but the newest kMostReported.
void forgetOldReports(NetmailMemory& memory, const DateTime& today, std::string_view listFile,
                      const FileVersion& version, const std::function<bool(const std::string&)>& present);

// The memory as its file holds it: CR LF lines "serial HEX" and
// "told YYYYMMDD SIZE SECONDS.NANOSECONDS HASH NAME".
std::string formatNetmailMemory(const NetmailMemory& memory);
// Nothing when a line is not one of those: the file is damaged.
std::optional<NetmailMemory> parseNetmailMemory(std::string_view text);

}  // namespace korvane
