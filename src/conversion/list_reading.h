#pragma once

#include <memory>

#include "conversion/nodelist_index.h"

namespace korvane {

class ListCheck;
struct NetmailRun;

// What the reading of one row's list hands down to its steps, each part held
// by the one that owns it. The row walk makes one for each row, a check its
// own.
struct ListReading {
  // The check that takes the run's place (conversion/list_check.h); none in
  // a run.
  ListCheck* check = nullptr;
  // The run's netmail reports (netmail/netmail_report.h), empty until the
  // first; none in a check, which sends none.
  std::shared_ptr<NetmailRun>* netmail = nullptr;
  // The row's reference nodelist, read once at its first lookup into the
  // index its lookups search; empty until then.
  std::unique_ptr<const NodelistIndex> referenceIndex;
};

}  // namespace korvane
