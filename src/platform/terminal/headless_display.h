#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <utility>

#include "platform/terminal/console.h"
#include "platform/terminal/stderr_output.h"

namespace korvane {

// The display where nobody watches the grid (cron, a pipe, a terminal too
// small or too dumb for it): positioned drawing stays in the grid; plain
// lines go out as text lines, in UTF-8 so that a cron mail shows them, or on
// a terminal in its locale's encoding. Never writes an escape sequence.
class HeadlessDisplay : public Display {
 public:
  using Encoding = TextEncoding;
  explicit HeadlessDisplay(std::ostream& out, Encoding encoding = Encoding::Utf8, std::ostream& errors = std::cerr)
      : out_(out), errors_(errors, encoding), encoding_(encoding) {}
  // A terminal that cannot show the grid, for the reason given.
  HeadlessDisplay(std::ostream& out, std::string crampedReason)
      : out_(out),
        errors_(std::cerr, Encoding::TerminalLocale),
        encoding_(Encoding::TerminalLocale),
        crampedReason_(std::move(crampedReason)) {}
  void refresh(const Console&, bool) override {}
  void beep() override {}
  void plainLine(std::string_view cp437) override;
  void errorLine(std::string_view cp437) override;
  void finish(const Console&) override { out_.flush(); }
  bool fullScreen() const override { return false; }
  bool crampedTerminal() const override { return encoding_ == Encoding::TerminalLocale; }
  std::string crampedReason() const override { return crampedReason_; }

 private:
  std::string encoded(std::string_view cp437) const;
  std::ostream& out_;
  StderrOutput errors_;
  Encoding encoding_;
  std::string crampedReason_;
};

}  // namespace korvane
