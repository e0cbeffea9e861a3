/*
 * Reads, writes and keeps the node's netmail memory. parseNetmailMemory splits the file's text
 * into lines and hands each one to readLine, which takes either a serial line or, through
 * parseTold, a told entry. formatNetmailMemory writes the same fields in the same order, so its
 * output parses back unchanged. contentOf and hostLineHash both run addToHash from kHashStart, so
 * list contents and Host lines are hashed alike. findReported and forgetOldReports match entries
 * by list name, ListContent and line hash, and dayNumber turns told dates into day counts for the
 * age limit and the trimming.
 */
#include "netmail/netmail_memory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace korvane {

namespace {

// Days since 1 January 1970 of the date (the proleptic Gregorian calendar).
std::int64_t dayNumber(const DateTime& date) {
  // The year is taken to start on 1 March, so that 29 February is its last day and needs no case
  // of its own, and era is floored for years below 0. Traced for 1 March 1970: era 4, yearOfEra
  // 370, dayOfYear 0 and dayOfEra 135139, giving 584388 + 135139 - 719468 = 59, the 31 + 28 days
  // of January and February.
  const int year = date.year - (date.month <= 2 ? 1 : 0);
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  // March is m = 0 and February m = 11, and (153m + 2) / 5 counts the days from 1 March to the
  // start of month m: for January, m = 10 and 1532 / 5 = 306.
  const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// The text up to the next blank, which is dropped; all of it without one.
std::string_view takeToken(std::string_view& text) {
  const std::size_t blank = text.find(' ');
  const std::string_view token = text.substr(0, blank);
  text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  return token;
}

// The whole token as a number of that base; false for anything else.
template <typename Number>
bool numberOf(std::string_view token, Number& value, int base = 10) {
  const char* const end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value, base);
  // from_chars must use every character, so "12x" and an empty token fail, and so do a minus sign
  // on an unsigned type and a value above its range: "100000000" is no 32-bit serial.
  return error == std::errc() && stop == end && !token.empty();
}

bool takeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// "YYYYMMDD SIZE CONTENTHASH LINEHASH NAME"; the name is the rest.
std::optional<ReportedHostLine> parseTold(std::string_view text) {
  ReportedHostLine entry;
  int date = 0;
  const std::string_view dateToken = takeToken(text);
  if (dateToken.size() != 8 || !numberOf(dateToken, date)) return std::nullopt;
  // 20261217 splits into year 2026, month 12 and day 17, and the check below holds the month to 1
  // ... 12 and the day to 1 ... 31.
  entry.toldOn = {date / 10000, date / 100 % 100, date % 100, 0, 0, 0};
  if (entry.toldOn.month < 1 || entry.toldOn.month > 12 || entry.toldOn.day < 1 || entry.toldOn.day > 31) {
    return std::nullopt;
  }
  // The size is decimal and both hashes are hexadecimal. The name is all that remains, blanks
  // included ("LIST NAME.001"), and it must not be empty.
  if (!numberOf(takeToken(text), entry.version.size) || !numberOf(takeToken(text), entry.version.hash, 16) ||
      !numberOf(takeToken(text), entry.hostLine, 16) || text.empty()) {
    return std::nullopt;
  }
  entry.listFile = text;
  return entry;
}

// Reads a line of the memory into it; false when it is none of its lines.
bool readLine(std::string_view line, NetmailMemory& memory) {
  if (takeWord(line, "serial ")) {
    std::uint32_t serial = 0;
    if (!numberOf(line, serial, 16)) return false;
    // Keeping the highest stops a serial from being used again, whatever order the serial lines
    // stand in.
    memory.lastSerial = std::max(serial, memory.lastSerial.value_or(0));
    return true;
  }
  if (!takeWord(line, "told ")) return false;
  auto entry = parseTold(line);
  if (entry) memory.reported.push_back(std::move(*entry));
  return entry.has_value();
}

void addToHash(std::uint64_t& hash, std::string_view bytes) {
  for (const char c : bytes) {
    // 64-bit FNV-1a: each byte is XORed in and the hash is then multiplied by the prime. The hash
    // is carried as state, so hashing a text in pieces gives the same hash as hashing it whole.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
}

constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;

}  // namespace

std::uint32_t nextSerial(std::uint32_t clockSerial, std::optional<std::uint32_t> lastSerial) {
  // At UINT32_MAX one more would wrap to 0, so the clock's serial is taken: clock 0xa with last
  // 0xffffffff gives 0xa, while clock 0x2a1ea240 with last 0x2a1ea2ff gives 0x2a1ea300.
  if (!lastSerial || *lastSerial == UINT32_MAX || clockSerial > *lastSerial) return clockSerial;
  return *lastSerial + 1;
}

std::uint64_t hostLineHash(std::string_view hostLine) {
  std::uint64_t hash = kHashStart;
  addToHash(hash, hostLine);
  return hash;
}

ListContent contentOf(File& list) {
  constexpr std::size_t kPiece = 64 * 1024;
  // The size is the one seen at the open, not the present one, so bytes added later are left out.
  // A 200 KiB list is hashed in pieces of 64, 64, 64 and 8 KiB.
  ListContent content{list.versionAtOpen().size, kHashStart};
  for (std::int64_t at = 0; at < content.size;) {
    const std::string piece = list.readAt(at, static_cast<std::size_t>(std::min<std::int64_t>(kPiece, content.size - at)));
    if (piece.empty()) break;  // cut since the open: the reader says so at the list's end
    addToHash(content.hash, piece);
    at += static_cast<std::int64_t>(piece.size());
  }
  return content;
}

const ReportedHostLine* findReported(const NetmailMemory& memory, std::string_view listFile,
                                     const ListContent& version, std::string_view hostLine) {
  const std::uint64_t hash = hostLineHash(hostLine);
  for (const ReportedHostLine& entry : memory.reported) {
    if (entry.listFile == listFile && entry.version == version && entry.hostLine == hash) return &entry;
  }
  return nullptr;
}

void forgetOldReports(NetmailMemory& memory, const DateTime& today, std::string_view listFile,
                      const ListContent& version, const std::function<bool(const std::string&)>& present) {
  const std::int64_t day = dayNumber(today);
  std::erase_if(memory.reported, [&](const ReportedHostLine& entry) {
    // An entry told exactly kDaysRemembered days ago stays: 17 December 2025 is kept on 17
    // December 2026, and 16 December is dropped. The tests run in this order, so present() is
    // asked only about young enough entries of other lists.
    if (day - dayNumber(entry.toldOn) > kDaysRemembered) return true;
    if (entry.listFile == listFile) return !(entry.version == version);
    return !present(entry.listFile);
  });
  if (memory.reported.size() > kMostReported) {
    // This runs only when there are too many entries. They are sorted oldest first, with equal
    // days kept in their old order, and the front is erased so the newest kMostReported stay; the
    // entries keep that date order afterwards.
    std::stable_sort(memory.reported.begin(), memory.reported.end(),
                     [](const ReportedHostLine& a, const ReportedHostLine& b) {
                       return dayNumber(a.toldOn) < dayNumber(b.toldOn);
                     });
    memory.reported.erase(memory.reported.begin(),
                          memory.reported.end() - static_cast<std::ptrdiff_t>(kMostReported));
  }
}

std::string formatNetmailMemory(const NetmailMemory& memory) {
  std::string text;
  char line[128];
  if (memory.lastSerial) {
    std::snprintf(line, sizeof line, "serial %x\r\n", static_cast<unsigned>(*memory.lastSerial));
    text += line;
  }
  for (const ReportedHostLine& entry : memory.reported) {
    // Only the fixed fields go through the 128-byte buffer; the list name, which has no length
    // limit, is appended after it.
    std::snprintf(line, sizeof line, "told %04d%02d%02d %lld %016llx %016llx ", entry.toldOn.year,
                  entry.toldOn.month, entry.toldOn.day, static_cast<long long>(entry.version.size),
                  static_cast<unsigned long long>(entry.version.hash),
                  static_cast<unsigned long long>(entry.hostLine));
    text += line + entry.listFile + "\r\n";
  }
  return text;
}

ReadMemory parseNetmailMemory(std::string_view text) {
  ReadMemory read;
  while (!text.empty()) {
    // A line ends at LF and one CR before it is dropped, so LF alone ends a line too. An empty
    // text gives no lines and no damage.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A line without its end was cut: even a serial may have lost digits.
    if (end == std::string_view::npos || !readLine(line, read.memory)) ++read.damagedLines;
  }
  return read;
}

}  // namespace korvane
