#pragma once

#include <memory>

#include "conversion/conversion_sink.h"
#include "conversion/nodelist_index.h"

namespace korvane {

// What the reading of one row's list hands down to its steps, each part held
// by the one that owns it. The row walk makes one for each row, a check its
// own.
struct ListReading {
  explicit ListReading(ConversionSink& sink) : sink(sink) {}
  // What the reading does where a run and a check part ways: the run's sink
  // (conversion/run_sink.h) or the check's (conversion/list_check.h).
  ConversionSink& sink;
  // The row's reference nodelist, read once at its first lookup into the
  // index its lookups search; empty until then.
  std::unique_ptr<const NodelistIndex> referenceIndex;
};

}  // namespace korvane
