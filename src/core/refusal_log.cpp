#include "core/refusal_log.h"

#include "core/log_file.h"

namespace korvane {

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
