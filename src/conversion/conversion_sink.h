#pragma once

#include <string_view>

#include "conversion/line_cutter.h"
#include "conversion/policies.h"
#include "core/program.h"

namespace korvane {

struct ListReading;

// One line of a 3D list handed on by its kind: Zone, Host and point lines to
// the line parser; a "Boss" line says the list is really 4D.
enum class Dispatch { Next, BossLine };

// Where a run and a check of a list part ways: the conversion hands each of
// these to the sink of its reading. A run's sink (conversion/run_sink.h) does
// what the run does; a check's (conversion/list_check.h) counts and collects
// what the run would have done.
class ConversionSink {
 public:
  virtual ~ConversionSink() = default;
  // The reader's next line: cut, counted and dispatched. A line that would
  // end the run throws in a run; a check reports it and reads on.
  virtual Dispatch nextLine(Program& p, LineCutter& cutter, const PublicationPolicy& policy,
                            ListReading& reading) = 0;
  // A failure on its way out of the list's reading, told what the sink knows
  // of the line it was read at.
  virtual void noteFailure(RunError& failure) const = 0;
  // A Host line that names a system instead of its address (hostRest: the
  // line from its address field on, the zone prefix removed).
  virtual void namedHost(Program& p, std::string_view hostLine, std::string_view hostRest,
                         ListReading& reading) = 0;
};

}  // namespace korvane
