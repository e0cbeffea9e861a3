/*
 * Routes the file system's refusal reports into the run's log as "?" marks while the object
 * exists.
 */
#include "core/refusal_log.h"

#include "core/log_file.h"

namespace korvane {

RefusalsLogged::RefusalsLogged(Program& p) : p_(p) {
  p.platform.files.reportRefusalsTo([this](const std::string& why) { logMarkOrStderr(p_, '?', why); });
}

RefusalsLogged::~RefusalsLogged() { p_.platform.files.reportRefusalsTo(nullptr); }

}  // namespace korvane
