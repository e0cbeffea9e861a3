#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace korvane {

// One fault of a list as stderr tells it: the line it is on and its text.
struct ListFault {
  std::int64_t line = 0;
  std::string text;
};

// The faults the reading of one list logs, gathered for stderr instead of
// echoed one by one, so that a list whose faults cron was told already is
// told in one line (errors/list_fault_memory.h). Gathers while it lives, and
// only where nobody watches the run (the echo's rule); the log keeps every
// line as ever.
class ListFaults {
 public:
  ListFaults(Program& p, std::string list);
  ~ListFaults();
  ListFaults(const ListFaults&) = delete;
  ListFaults& operator=(const ListFaults&) = delete;

  // The list as it was found, and whether its faults are gathered at all.
  const std::string& list() const { return list_; }
  bool gathering() const { return gathering_; }
  // The reader: the number of the line now dispatched.
  void atLine(std::int64_t line) { line_ = line; }
  // The echo: a fault of that line.
  void add(std::string text) { faults_.push_back({line_, std::move(text)}); }
  // Ends the gathering: what comes later is echoed as ever.
  std::vector<ListFault> take();

 private:
  Program& p_;
  std::string list_;
  bool gathering_;
  std::int64_t line_ = 0;
  std::vector<ListFault> faults_;
};

}  // namespace korvane
