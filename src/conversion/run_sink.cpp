#include "conversion/run_sink.h"

#include "conversion/nodelist_lookup.h"
#include "conversion/pointlist_reader.h"
#include "core/list_faults.h"

namespace korvane {

namespace {

// stderr shows this much of a line that failed.
constexpr std::size_t kShownLineText = 60;

}  // namespace

Dispatch RunSink::nextLine(Program& p, LineCutter& cutter, const PublicationPolicy& policy, ListReading& reading) {
  ++number_;
  if (ListFaults* faults = p.errorEcho.listFaults) faults->atLine(number_);
  try {
    line_ = cutter.cut();
  } catch (const RunError&) {
    line_ = cutter.uncut();  // a line that could not be cut: what is left
    throw;
  }
  return dispatchLine(p, line_, policy, cutter.commas(), reading);
}

void RunSink::noteFailure(RunError& failure) const {
  if (failure.number != kIllegalFunctionCall || number_ == 0) return;
  failure.line = number_;
  failure.lineText = line_.substr(0, kShownLineText);
}

void RunSink::namedHost(Program& p, std::string_view hostLine, std::string_view hostRest, ListReading& reading) {
  checkRejectedHost(p, hostLine, hostRest, reading, netmail_, number_);
}

}  // namespace korvane
