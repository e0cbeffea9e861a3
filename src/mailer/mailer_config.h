#pragma once

#include <string>

#include "core/program.h"

namespace korvane {

// Reads home, netmail, nodelist, sysop name, the ten addresses and the
// semaphore directory from mailerConfigFile; never creates or changes it.
void readMailerConfig(Program& p);
// The bytes from offset up to the first NUL (or the end of the data).
std::string readMailerString(const std::string& data, std::size_t offset);
// The directory rule: empty -> home; with drive -> unchanged; relative ->
// home + "\" + t upper-cased; from the root -> mailerDrive + t upper-cased.
std::string resolveMailerPath(const Program& p, std::string t);

}  // namespace korvane
