#include "conversion/nodelist_writer.h"

#include <algorithm>

#include "screen/primitives.h"

namespace korvane {

void resetSegment(Program& p) { p.output.segmentBuffer = ";\r\n"; }

void startSegment(Program& p) {
  p.output.segmentBuffer = p.output.bossLine;
  p.output.segmentBuffer += "\r\n";
}

void moveSegment(Program& p) {
  p.output.fileBuffer += p.output.segmentBuffer;
  p.output.segmentBuffer.clear();
  if (p.output.fileBuffer.size() > kFileBufferLimit) writeFileBuffer(p);
  showConversionProgress(p, p.conversion.lastProgress);
}

void writeFileBuffer(Program& p) {
  p.output.privateNodelist->write(p.output.fileBuffer);
  p.output.fileBuffer.clear();
}

std::string eachModeFileName(const std::string& current, int row) {
  const auto point = current.find('.');
  const std::string stem =
      point == std::string::npos ? current.substr(0, 8) + "." : current.substr(0, point + 1);
  return stem + std::to_string(row);
}

void showConversionProgress(Program& p, std::int64_t percent) {
  p.conversion.lastProgress = static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
  redrawProgress(p.platform.console, 11, p.conversion.lastProgress);
}

void showProgressLine(Program& p, const std::string& text) {
  printAt(p.platform.console, 12, 5, std::string(70, ' '), 3);
  printAt(p.platform.console, 12, progressLineColumn(text), text, 3);
}

}  // namespace korvane
