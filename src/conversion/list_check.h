#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "conversion/conversion_sink.h"
#include "conversion/line_cutter.h"
#include "conversion/list_reading.h"
#include "conversion/pointlist_reader.h"
#include "core/error_echo.h"
#include "core/log_sink.h"
#include "core/program.h"

namespace korvane {

// What the check of one list found: its form, the boss and point lines the
// run would write for it, and the faults.
struct ListSummary {
  bool fourD = false;
  std::int64_t bosses = 0;
  std::int64_t points = 0;
  std::int64_t faults = 0;
};

// The check of one list (korvane --check). The reader walks the list as a
// conversion does, with the same cutting, parser and lookup; the check takes
// the run's place where the run would log, end or write: each faulty line of
// the list, numbered as an editor numbers it, becomes a line in the form
// compilers use, "NAME:LINE: text" with the log's texts; a line that would
// end the run is reported and the next one read; a point line before the
// list's first Host line, which the run would add to another list's boss, is
// a fault; and what the run would write goes nowhere, its boss and point
// lines counted. It is the sink of its own reading and of the log, and takes
// the private nodelist in check(): it writes, pauses and sends nothing.
class ListCheck final : public ConversionSink, public LogSink {
 public:
  // shownName names the list in the lines; shownNodelist the reference
  // nodelist a host named instead of addressed is looked up in, empty when
  // there is none.
  ListCheck(std::ostream& out, std::string shownName, std::string shownNodelist)
      : out_(out), shownName_(std::move(shownName)), shownNodelist_(std::move(shownNodelist)) {}

  // Checks the list of the row p.conversion.row, found as
  // p.conversion.listFileName, in a Program that serves this one check.
  // configuredName is the row's name for it; a list the row calls 3D that
  // turns out to be 4D is a fault when rowSaysThreeD. Failures to read the
  // list throw RunError.
  ListSummary check(Program& p, const std::string& configuredName, bool rowSaysThreeD);

  // The reader's next line: cut, counted and dispatched; a line that would
  // end the run is a fault, and the next one is read.
  Dispatch nextLine(Program& p, LineCutter& cutter, const PublicationPolicy& policy, ListReading& reading) override;
  // The check tells its faults by its own line numbers.
  void noteFailure(RunError&) const override {}
  // What the lookup would make of the host, as a fault; no pause, no netmail.
  void namedHost(Program& p, std::string_view hostLine, std::string_view hostRest, ListReading& reading) override;
  // A line the run would log: an error line is a fault of the line being
  // read; nothing is written and stderr is told nothing.
  void logLine(Program& p, const std::string& line, const StderrNote& note) override;

 private:
  void fault(std::string_view text);
  void tellFault();
  void faultOf(Program& p, const RunError& error);
  void checkFourD(Program& p);

  std::ostream& out_;
  std::string shownName_;
  std::string listName_;  // as the list is opened
  std::string shownNodelist_;
  // What the reader and the lookup hand back to the check: itself, and the
  // row's reference nodelist.
  ListReading reading_{*this};
  ListSummary summary_;
  std::int64_t line_ = 0;        // the line being read
  bool passOver_ = false;        // the next cut is the rest of a line cut refused
  bool skipsAreLines_ = false;   // a line the reader skips (too long) is a line of the list
  bool hostSeen_ = false;        // a Host line of the list was read
  std::int64_t faultLine_ = 0;   // the line of the faults not yet told
  std::string faultText_;
};

}  // namespace korvane
