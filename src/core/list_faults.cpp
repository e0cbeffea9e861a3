/*
 * Registers itself as the echo's fault gatherer only when no full screen is drawn; take and the
 * destructor unregister it only while it is still the one registered.
 */
#include "core/list_faults.h"

#include <utility>

namespace korvane {

ListFaults::ListFaults(Program& p, std::string list)
    : p_(p), list_(std::move(list)), gathering_(!p.platform.console.fullScreen()) {
  if (gathering_) p_.errorEcho.listFaults = this;
}

ListFaults::~ListFaults() {
  if (p_.errorEcho.listFaults == this) p_.errorEcho.listFaults = nullptr;
}

std::vector<ListFault> ListFaults::take() {
  if (p_.errorEcho.listFaults == this) p_.errorEcho.listFaults = nullptr;
  return std::exchange(faults_, {});
}

}  // namespace korvane
