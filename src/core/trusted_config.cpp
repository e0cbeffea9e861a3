#include "core/trusted_config.h"

#include <iostream>

#include "core/log_file.h"
#include "core/run_end.h"

namespace korvane {

void requireTrustedConfigFile(Program& p, const std::string& dosPath) {
  FileSystem& files = p.platform.files;
  const std::string why = files.checkTrustedConfigFile(dosPath);
  if (why.empty()) return;
  closeLog(p);
  p.platform.console.finish();
  std::cerr << "korvane: " << dosPath << " (" << files.posixPath(dosPath)
            << ") is not used by a run as root: " << why
            << "; run KORVANE as the user who owns the FidoNet files\n";
  throw ProgramExit{kExitUntrustedConfiguration};
}

RefusalsLogged::RefusalsLogged(Program& p) : p_(p) {
  p.platform.files.reportRefusalsTo([this](const std::string& why) {
    // A refusal may come up while a step has a log line under way.
    const std::string pending = p_.log.logLine;
    logMarkOrStderr(p_, '?', why);
    p_.log.logLine = pending;
  });
}

RefusalsLogged::~RefusalsLogged() { p_.platform.files.reportRefusalsTo(nullptr); }

}  // namespace korvane
