#pragma once

// The node's own state files (what its netmail reports remember between
// runs, what stderr told of each list's faults). What they hold only spares
// a boss a second message or cron a second line, so none is ever the reason
// a run or a report fails: what cannot be read is taken as missing, what cannot be written is the caller's to tell. They stand outside
// the sharing rule (Share::Unclaimed): another program reading one cannot
// keep the run from reading or replacing it.

#include <optional>
#include <string>
#include <string_view>

#include "core/program.h"
#include "platform/run_error.h"

namespace korvane {

// A state file is a few kilobytes; a longer one is damaged.
inline constexpr std::int64_t kLongestStateFile = 256 * 1024;

// The file's bytes; nothing when it is missing, cannot be read or is longer
// than kLongestStateFile. Run as root, a file that fails the trust rule of the
// configuration files is not read: a log line says why.
std::optional<std::string> readStateFile(Program& p, const std::string& name);

// Replaces the file by the bytes: written whole under a temporary name, then
// renamed over it, so a run that dies meanwhile leaves the old file. One that
// failed the trust rule is removed first, not taken over. A failure is
// returned, not thrown.
std::optional<RunError> writeStateFile(Program& p, const std::string& name, std::string_view bytes);

// writeStateFile, a failure told in the log and on stderr with its reason and
// what follows from it (what will be told again).
void replaceStateFile(Program& p, const std::string& name, std::string_view bytes, const std::string& followsFrom);

}  // namespace korvane
