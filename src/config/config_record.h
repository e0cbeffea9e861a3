#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace korvane {

constexpr std::size_t kConfigRecordSize = 520;

// The 520-byte record for the settings and the table.
std::string buildConfigRecord(const Settings& settings);
// Fills the table and the settings from a record (missing bytes read as NUL);
// nodelistPath and sysopName only when sysopName is still empty, with
// currentDirectory for an empty stored nodelistPath.
void applyConfigRecord(Settings& settings, std::string_view record,
                       const std::string& currentDirectory);

// The bytes of the record (at most 520) read from the configuration file open
// as file (openTrustedConfigFile: what was checked is what is read); the file
// is closed.
std::string readConfigRecord(File& file);
// Shows the reading notice, applies the record read from configFile, re-opens
// the log. A file shorter than the record is error 62, naming it; nothing is
// applied.
void loadConfiguration(Program& p, const std::string& record);
// The settings of loadConfiguration, without notice or log: error 62 for a
// short record; the mailer's nodelist directory and sysop stay.
void applyLoadedRecord(Program& p, const std::string& record);
// Writes the record to configFile; a file held by another process gives the
// in-use message and stops the run (70, no closing log line), the old file
// unchanged.
void saveConfiguration(Program& p);

}  // namespace korvane
