#pragma once

// What the node's netmail reports remember from one run to the next: the last
// MSGID serial used, so that no two messages of the node share one, and which
// wrong Host lines were reported for which version of their list, so that a
// boss is told once, not every night until the list is fixed. A list's version
// is its content: the same bytes under a new date (a touch, a copy) are the
// same version.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/clock.h"

namespace korvane {

// A version of a list: its size and a hash of its bytes.
struct ListContent {
  std::int64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const ListContent&) const = default;
};

// The content of the open list, as far as it reached at its open: read again
// through its descriptor, only for a list that has a report to make.
ListContent contentOf(File& list);

// A wrong Host line reported: the list's name and version, the line (by its
// hash) and the day the boss was told.
struct ReportedHostLine {
  std::string listFile;
  ListContent version;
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

// FNV-1a: the memory needs to tell lines and lists apart, not to keep them.
std::uint64_t hostLineHash(std::string_view hostLine);

// The entry for this Host line of this version of the list; nothing when the
// line was not reported for it.
const ReportedHostLine* findReported(const NetmailMemory& memory, std::string_view listFile,
                                     const ListContent& version, std::string_view hostLine);

// Forgets what no longer matters on the day today: entries told more than
// kDaysRemembered days ago, those of another version of a list named
// listFile (the list read now), those whose list present() no longer finds,
// and all but the newest kMostReported.
void forgetOldReports(NetmailMemory& memory, const DateTime& today, std::string_view listFile,
                      const ListContent& version, const std::function<bool(const std::string&)>& present);

// The memory as its file holds it: CR LF lines "serial HEX" and
// "told YYYYMMDD SIZE CONTENTHASH LINEHASH NAME".
std::string formatNetmailMemory(const NetmailMemory& memory);

// What a damaged file still says is used: a serial wrongly forgotten would be
// used again. The highest serial line counts.
struct ReadMemory {
  NetmailMemory memory;
  // Lines that are none of those, or cut (no line end): the file is damaged.
  int damagedLines = 0;
};
ReadMemory parseNetmailMemory(std::string_view text);

}  // namespace korvane
