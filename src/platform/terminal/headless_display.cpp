#include "platform/terminal/headless_display.h"

#include "platform/terminal/cp437.h"
#include "platform/terminal/locale_text.h"

namespace korvane {

std::string HeadlessDisplay::encoded(std::string_view cp437) const {
  return encoding_ == Encoding::Utf8 ? cp437ToUtf8(cp437) : cp437ToLocale(cp437);
}

void HeadlessDisplay::plainLine(std::string_view cp437) {
  // Flushed at once: the lines of a run that is killed must not be lost.
  out_ << encoded(cp437) << '\n' << std::flush;
}

void HeadlessDisplay::errorLine(std::string_view cp437) { errors_.line(cp437); }

}  // namespace korvane
