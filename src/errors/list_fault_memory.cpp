/*
 * Remembers in a state file which faults of each list were already told, so a list whose faults
 * are unchanged gets a one-line summary instead of every fault again. Each entry holds the day the
 * faults were first told, their count, a hash over the file's size, its modification time and each
 * fault's line and text, and the list's name. tellListFaults reads this memory, compares the hash,
 * and then either prints the summary or tells all faults and rewrites the memory. A list with no
 * faults loses its entry.
 */
#include "errors/list_fault_memory.h"

#include <algorithm>
#include <cstdio>

#include "core/error_echo.h"
#include "core/state_file.h"
#include "util/date_text.h"

namespace korvane {

namespace {

// FNV-1a over the parts, each followed by a byte no text holds.
class Hash {
 public:
  // Each part ends with a zero byte so that neighbouring parts cannot run together. For example,
  // "ab" then "c" hashes differently from "a" then "bc".
  void add(std::string_view bytes) {
    for (const char c : bytes) mix(static_cast<unsigned char>(c));
    mix(0);
  }
  // A number is hashed as its decimal text, so 12 adds the bytes '1' and '2' and then the zero
  // byte.
  void add(std::int64_t number) { add(std::to_string(number)); }
  std::uint64_t value() const { return value_; }

 private:
  // Uses FNV-1a, which XORs in the byte and then multiplies by the 64-bit FNV prime. The product
  // wraps modulo 2^64.
  void mix(unsigned char byte) {
    value_ ^= byte;
    value_ *= 0x100000001b3ULL;
  }
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::string dayText(const DateTime& day) {
  char text[16];
  // For example, year 2024, month 3 and day 7 give "20240307".
  std::snprintf(text, sizeof text, "%04d%02d%02d", day.year % 10000, day.month % 100, day.day % 100);
  return text;
}

// Turns the eight digits into dashed form, so "20240307" becomes "2024-03-07".
std::string isoDay(const DateTime& day) {
  const std::string digits = dayText(day);
  return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

// Accepts 1 to 16 characters. Hex letters must be lowercase, as formatToldFaults writes them. On
// any other character it returns false with value only partly built.
bool parseNumber(std::string_view text, int base, std::uint64_t& value) {
  if (text.empty() || text.size() > 16) return false;
  value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  return true;
}

// The three fields before the blanks are the day, count and hash. Everything after the third
// blank, blanks included, is the list name, and it must not be empty.
std::optional<ToldFaults> parseLine(std::string_view line) {
  // "YYYYMMDD COUNT HASH NAME"
  std::string_view parts[3];
  for (std::string_view& part : parts) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    part = line.substr(0, blank);
    line.remove_prefix(blank + 1);
  }
  std::uint64_t day = 0;
  std::uint64_t count = 0;
  ToldFaults told;
  if (parts[0].size() != 8 || !parseNumber(parts[0], 10, day) || !parseNumber(parts[1], 10, count) ||
      !parseNumber(parts[2], 16, told.hash) || line.empty()) {
    return std::nullopt;
  }
  // For example, 20240307 gives 2024 from /10000, 3 from /100%100, and 7 from %100.
  told.since = {static_cast<int>(day / 10000), static_cast<int>(day / 100 % 100), static_cast<int>(day % 100)};
  told.count = static_cast<std::int64_t>(count);
  told.list = line;
  return told;
}

// A count of 1 gives "1 fault", and any other count, 0 included, takes the plural.
std::string counted(std::int64_t count) { return std::to_string(count) + (count == 1 ? " fault" : " faults"); }

void tellInFull(Program& p, const std::string& list, const std::vector<ListFault>& faults) {
  // Prints one line per fault, such as "POINTS24.066:12: text".
  for (const ListFault& fault : faults) echoErrorText(p, list + ":" + std::to_string(fault.line) + ": " + fault.text);
}

// The list as the sysop finds it, for the check that shows its faults.
std::string hostPathOf(FileSystem& files, const std::string& list) {
  try {
    return files.posixPath(list);
  } catch (const RunError&) {
    return list;
  }
}

// A list whose directory cannot be read now (an I/O error) is kept.
bool stillThere(FileSystem& files, const std::string& list) {
  try {
    return files.fileExists(list);
  } catch (const RunError&) {
    return true;
  }
}

}  // namespace

// A change to the file's size or modification time, or to any fault's line or text, gives a new
// hash. The faults are then told in full again.
std::uint64_t faultsHash(const FileVersion& version, const std::vector<ListFault>& faults) {
  Hash hash;
  hash.add(version.size);
  hash.add(version.modifiedSeconds);
  hash.add(version.modifiedNanoseconds);
  for (const ListFault& fault : faults) {
    hash.add(fault.line);
    hash.add(fault.text);
  }
  return hash.value();
}

std::string formatToldFaults(const std::vector<ToldFaults>& told) {
  std::string text;
  for (const ToldFaults& entry : told) {
    char hash[17];
    // The hash is written as sixteen zero-padded lowercase hex digits, which parseNumber's
    // 16-character limit reads back.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(entry.hash));
    text += dayText(entry.since) + " " + std::to_string(entry.count) + " " + hash + " " + entry.list + "\r\n";
  }
  return text;
}

// Every line must end in CRLF. One unterminated or malformed line rejects the whole text, while
// empty text gives an empty memory.
std::optional<std::vector<ToldFaults>> parseToldFaults(std::string_view text) {
  std::vector<ToldFaults> told;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    const std::optional<ToldFaults> entry = parseLine(text.substr(0, end));
    if (!entry) return std::nullopt;
    told.push_back(*entry);
    text.remove_prefix(end + 2);
  }
  return told;
}

// Tells every gathered fault without reading or updating the memory.
void tellListFaultsInFull(Program& p, ListFaults& gathered) { tellInFull(p, gathered.list(), gathered.take()); }

void tellListFaults(Program& p, ListFaults& gathered, const FileVersion& version) {
  if (!gathered.gathering()) return;
  const std::string& list = gathered.list();
  const std::vector<ListFault> faults = gathered.take();
  std::vector<ToldFaults> memory;
  if (const std::optional<std::string> bytes = readStateFile(p, kListFaultMemoryFile)) {
    // A missing state file and one that does not parse both leave the memory empty, so every fault
    // is told.
    memory = parseToldFaults(*bytes).value_or(std::vector<ToldFaults>{});
  }
  const auto known = std::find_if(memory.begin(), memory.end(), [&](const ToldFaults& e) { return e.list == list; });
  // A list without faults forgets its entry, so faults that return later are told in full. The
  // file is rewritten only when an entry was actually removed.
  if (faults.empty()) {
    if (known == memory.end()) return;
    memory.erase(known);
    replaceStateFile(p, kListFaultMemoryFile, formatToldFaults(memory), "faults of " + list + " will be told again");
    return;
  }
  const std::uint64_t hash = faultsHash(version, faults);
  // The same list with the same hash gets only the summary line, showing the remembered count and
  // the day the faults were first told.
  if (known != memory.end() && known->hash == hash) {
    echoErrorText(p, list + ": " + counted(known->count) + ", unchanged since " + isoDay(known->since) +
                         " (korvane --check " + hostPathOf(p.platform.files, list) + " shows them)");
    return;
  }
  tellInFull(p, list, faults);
  // The old entry is removed so that the new one is appended last, as the newest.
  if (known != memory.end()) memory.erase(known);
  // Lists no longer there are forgotten; the newest entries are kept.
  std::erase_if(memory, [&](const ToldFaults& e) { return !stillThere(p.platform.files, e.list); });
  const DateTime now = p.platform.clock.now();
  // The day restarts whenever the faults change, so the summary's "unchanged since" dates from the
  // last full telling.
  memory.push_back({list, hash, static_cast<std::int64_t>(faults.size()), {now.year, now.month, now.day}});
  // Drops the oldest entries from the front until at most kMostListsRemembered remain. The entry
  // just pushed is last, so it is kept.
  if (memory.size() > kMostListsRemembered) memory.erase(memory.begin(), memory.end() - kMostListsRemembered);
  replaceStateFile(p, kListFaultMemoryFile, formatToldFaults(memory), "faults of " + list + " will be told again");
}

}  // namespace korvane
