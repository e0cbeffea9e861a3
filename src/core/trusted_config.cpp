/*
 * Opens configuration files through the platform's trust check: an untrusted one is told as the
 * end reason and stops the run with kExitUntrustedConfiguration. openConfigurationFile tries names
 * in order, passing over only missing files and directories.
 */
#include "core/trusted_config.h"

#include "core/error_echo.h"
#include "core/run_end.h"

namespace korvane {

std::unique_ptr<File> openTrustedConfigFile(Program& p, const std::string& dosPath) {
  try {
    return p.platform.files.openConfigFile(dosPath);
  } catch (const UntrustedFile& untrusted) {
    tellEndReason(p, dosPath + " (" + untrusted.posixPath + ") is not used by a run as root: " + untrusted.why +
                         "; run KORVANE as the user who owns the FidoNet files");
    stopRun(p, {.exitCode = kExitUntrustedConfiguration, .closingLine = false});
  }
}

std::unique_ptr<File> openConfigurationFile(Program& p, std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    // Set before each try, so after a failed search it names the last name tried.
    p.run.configFile = name;
    try {
      return openTrustedConfigFile(p, name);
    } catch (const RunError& error) {
      // Any other error, such as a denied read, ends the search and reaches the caller.
      if (error.number != kFileNotFound && error.number != kPathNotFound) throw;
    }
  }
  return nullptr;
}

}  // namespace korvane
