#include "conversion/line_cutter.h"

#include "platform/run_error.h"

namespace korvane {

void LineCutter::append(std::string_view block) {
  buffer_.erase(0, start_);
  start_ = 0;
  if (lineFeedDue_ && !block.empty() && block.front() == '\n') block.remove_prefix(1);
  lineFeedDue_ = false;
  buffer_ += block;
}

std::string_view LineCutter::cut() {
  const auto cr = buffer_.find('\r', start_);
  if (cr == std::string::npos) throw RunError{5};
  const std::string_view line(buffer_.data() + start_, cr - start_);
  start_ = cr + 1;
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
