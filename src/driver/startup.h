#pragma once

#include <optional>
#include <string>

#include "core/program.h"
#include "platform/platform.h"

namespace korvane {

// The whole program: start-up, mode selection and the mode's run. Returns the
// exit code. commandLine is the argument text as given.
int runProgram(const std::string& commandLine, Platform& platform);

// The numeric value of TASK as DOS VAL reads it: leading blanks skipped, digits
// up to the first character that cannot continue the number, "0" without any.
std::string taskNumberOf(const std::optional<std::string>& value);

// The start-up's steps that find the configuration file, shared by a run and
// the check: TASK and the mailer (FD, IM) read, the mailer's configuration
// read, the nodelist directory entered when there is one, configFile named.
// A mailer file is taken before (takeMailerFile). A run creates a missing
// nodelist directory; the check, which writes nothing, takes it as missing.
enum class NodelistDirectory { Create, Existing };
void findConfigurationFile(Program& p, NodelistDirectory directory);

}  // namespace korvane
