#include "platform/headless_display.h"

#include "platform/cp437.h"

namespace korvane {

void HeadlessDisplay::plainLine(std::string_view cp437) {
  // Flushed at once: the lines of a run that is killed must not be lost.
  out_ << cp437ToUtf8(cp437) << '\n' << std::flush;
}

}  // namespace korvane
