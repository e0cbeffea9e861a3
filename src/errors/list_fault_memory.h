#pragma once

// What cron was told of the faults of each list, remembered between runs, so
// that a list whose content and faults are unchanged is told in one line on
// stderr instead of fault by fault every night (the log keeps every line).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_faults.h"
#include "core/program.h"

namespace korvane {

// The node's file of it, in the nodelist directory beside the lists.
inline constexpr char kListFaultMemoryFile[] = "KORVANE.FLT";
// The most lists remembered: a node converts ten.
inline constexpr std::size_t kMostListsRemembered = 100;

// The faults of one list that were told: the list as found, which faults of
// which version of it (faultsHash), how many, and the day they were first told.
struct ToldFaults {
  std::string list;
  std::uint64_t hash = 0;
  std::int64_t count = 0;
  DateTime since;  // the day; the time stays 0
};

// One value for the list's version (its size and modification time, which
// the open found: a hash of its bytes would cost a second pass over every
// list) and its faults, their lines and texts.
std::uint64_t faultsHash(const FileVersion& version, const std::vector<ListFault>& faults);

// The memory as its file holds it: CR LF lines "YYYYMMDD COUNT HASH NAME".
std::string formatToldFaults(const std::vector<ToldFaults>& told);
// Nothing when a line is not one of those: the file is damaged.
std::optional<std::vector<ToldFaults>> parseToldFaults(std::string_view text);

// Tells the faults gathered for the list read to its end, of the version
// given: in full, each as "LIST:LINE: text", when they are new or changed;
// in one line when they are what an earlier run told for this version, with
// their count, since when, and the check that shows them. Remembers what it
// told (a list without faults is forgotten). Does nothing where nothing was
// gathered because somebody watches the run.
void tellListFaults(Program& p, ListFaults& gathered, const FileVersion& version);
// In full, remembering nothing: the reading of the list ended early.
void tellListFaultsInFull(Program& p, ListFaults& gathered);

}  // namespace korvane
