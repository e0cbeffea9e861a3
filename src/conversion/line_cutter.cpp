#include "conversion/line_cutter.h"

#include "platform/line_end.h"
#include "platform/run_error.h"

namespace korvane {

void LineCutter::append(std::string_view block) {
  buffer_.erase(0, start_);
  start_ = 0;
  if (lineFeedDue_ && !block.empty() && block.front() == '\n') block.remove_prefix(1);
  lineFeedDue_ = false;
  buffer_ += block;
}

std::size_t LineCutter::pendingAsCrLf() const {
  std::size_t bareFeeds = 0;
  for (std::size_t i = start_; i < buffer_.size(); ++i) {
    if (buffer_[i] == '\n' && (i == start_ || buffer_[i - 1] != '\r')) ++bareFeeds;
  }
  return pending() + bareFeeds;
}

std::string_view LineCutter::cut() {
  const char* const begin = buffer_.data() + start_;
  const char* const end = buffer_.data() + buffer_.size();
  const char* const lineEnd = findLineEnd(begin, end);
  if (lineEnd == end) throw RunError{5};
  const std::string_view line(begin, static_cast<std::size_t>(lineEnd - begin));
  start_ += line.size() + 1;
  if (*lineEnd == '\n') return line;
  if (start_ == buffer_.size()) {
    lineFeedDue_ = true;
  } else if (buffer_[start_] == '\n') {
    ++start_;
  }
  return line;
}

void LineCutter::clear() {
  buffer_.clear();
  start_ = 0;
  lineFeedDue_ = false;
}

}  // namespace korvane
