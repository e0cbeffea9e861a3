#pragma once

#include "core/program.h"

namespace korvane {

// The pointlist table row being converted (its reference zone may change with
// the list's Zone lines).
inline PointlistEntry& currentRow(Program& p) {
  return p.settings.pointlistTable[static_cast<std::size_t>(p.conversion.row - 1)];
}

}  // namespace korvane
