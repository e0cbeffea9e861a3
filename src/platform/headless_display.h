#pragma once

#include <ostream>

#include "platform/console.h"

namespace korvane {

// The display where nobody watches (cron, a pipe): positioned drawing stays
// in the grid; plain lines go out as UTF-8 text lines, so a cron mail shows
// them. Never writes an escape sequence.
class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(std::ostream& out) : out_(out) {}
  void refresh(const Console&, bool) override {}
  void beep() override {}
  void plainLine(std::string_view cp437) override;
  void finish(const Console&) override { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace korvane
