#include "core/trusted_config.h"

#include "core/error_echo.h"
#include "core/log_file.h"
#include "core/run_end.h"

namespace korvane {

void requireTrustedConfigFile(Program& p, const std::string& dosPath) {
  const std::optional<UntrustedFile> untrusted = p.platform.files.checkTrustedConfigFile(dosPath);
  if (!untrusted) return;
  tellEndReason(p, dosPath + " (" + untrusted->posixPath + ") is not used by a run as root: " + untrusted->why +
                       "; run KORVANE as the user who owns the FidoNet files");
  closeLog(p);
  p.platform.console.finish();
  throw ProgramExit{kExitUntrustedConfiguration};
}

}  // namespace korvane
