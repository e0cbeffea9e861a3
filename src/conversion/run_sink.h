#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "conversion/conversion_sink.h"

namespace korvane {

struct NetmailRun;

// The run's sink for one row's list: each line counted, so that a line the
// conversion cannot take apart (error 5) is named by its number and text; a
// line that would end the run ends it; a host named instead of addressed is
// looked up, and its boss told by the run's netmail reports.
class RunSink final : public ConversionSink {
 public:
  // netmail: the run's reports (netmail/netmail_report.h), which span its
  // rows; empty until the first.
  explicit RunSink(std::shared_ptr<NetmailRun>& netmail) : netmail_(netmail) {}

  Dispatch nextLine(Program& p, LineCutter& cutter, const PublicationPolicy& policy, ListReading& reading) override;
  // Error 5 carries its line.
  void noteFailure(RunError& failure) const override;
  void namedHost(Program& p, std::string_view hostLine, std::string_view hostRest, ListReading& reading) override;

 private:
  std::shared_ptr<NetmailRun>& netmail_;
  std::int64_t number_ = 0;  // of the line cut last
  std::string_view line_;
};

}  // namespace korvane
