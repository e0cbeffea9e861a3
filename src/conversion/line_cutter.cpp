#include "conversion/line_cutter.h"

#include <cstring>

#include "platform/files/line_end.h"
#include "platform/run_error.h"

namespace korvane {

std::span<char> LineCutter::space(std::size_t count) {
  const std::size_t kept = loaded_ - start_;
  std::memmove(buffer_.data(), buffer_.data() + start_, kept);
  released_ -= start_;
  loaded_ = kept;
  start_ = 0;
  if (buffer_.size() < kept + count) buffer_.resize(kept + count);
  return {buffer_.data() + loaded_, count};
}

void LineCutter::release(std::size_t count) {
  const std::size_t block = std::min(count, unreleased());
  // A due LF can only follow a cut that took everything released, so it is
  // the first byte not cut.
  if (lineFeedDue_ && block > 0 && buffer_[released_] == '\n') ++start_;
  lineFeedDue_ = false;
  released_ += block;
}

std::size_t LineCutter::restAsCrLf() const {
  std::size_t size = 0;
  for (std::size_t i = start_; i < released_; ++i) {
    const char c = buffer_[i];
    if (c == kEndOfText) break;
    // A line end counts two, at its CR or at an LF that follows none.
    if (c == '\r' || (c == '\n' && (i == start_ || buffer_[i - 1] != '\r'))) {
      size += 2;
    } else if (c != '\n') {
      ++size;
    }
  }
  return size;
}

std::string_view LineCutter::cut() {
  const char* const begin = buffer_.data() + start_;
  const char* const end = buffer_.data() + released_;
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  const LineScan scan = scanLine<ByteChunk, '\r', '\n', kEndOfText>(text, commas_.at, LineCommas::kWanted);
  commas_.count = scan.commas;
  const char* const lineEnd = begin + scan.end;
  if (lineEnd == end && !finished_) {
    throw RunError{.number = kIllegalFunctionCall,
                   .malformed = "no line end within " + std::to_string(end - begin) + " characters"};
  }
  const std::string_view line(begin, static_cast<std::size_t>(lineEnd - begin));
  if (lineEnd == end || *lineEnd == kEndOfText) {
    // The last line: nothing released or loaded is cut after it.
    ended_ = lineEnd != end;
    start_ = released_ = loaded_;
    return line;
  }
  start_ += line.size() + 1;
  if (*lineEnd == '\n') return line;
  if (start_ == released_) {
    lineFeedDue_ = true;
  } else if (buffer_[start_] == '\n') {
    ++start_;
  }
  return line;
}

}  // namespace korvane
